#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Follows a signal's level sample by sample: a rising level is taken over at once, a falling
// one decays with a 100 ms time constant, as a VU needle falls back.
class VuFollower
{
public:
    explicit VuFollower (float sampleRate);

    void reset (float sampleRate);
    // Inline: the processor calls it for every sample of both channels.
    float process (float sample)
    {
        const float level = sample < 0.0f ? -sample : sample;
        const float coefficient = level > envelope ? attackCoefficient : releaseCoefficient;
        envelope += (level - envelope) * coefficient;
        return envelope;
    }

    float getReleaseCoefficient() const { return releaseCoefficient; }

private:
    float envelope = 0.0f;
    float attackCoefficient = 1.0f;
    float releaseCoefficient = 0.0f;
    float releaseSeconds = 0.1f;
};

// The RMS of the last windowMs of samples, whatever the lengths of the blocks that bring them.
// Each block arrives as its sum of squares and its length; the meter keeps the blocks of the
// window with their sums and a running total, so reading it costs the same at any block size.
// The oldest block may reach back beyond the window: the part of it inside counts in proportion
// to its length, as if its power were even over it.
class RmsMeter
{
public:
    // Sizes everything for the window at this rate (allocates); forgets what was pushed before.
    void prepare (double sampleRate, int windowMs);

    // One block: the sum of its samples' squares and their number. A block without samples, or
    // with a sum that is not a finite number, leaves the window as it was.
    void push (double sumOfSquares, int numSamples);

    float getRms() const;

    // The window in samples; 0 before prepare.
    std::int64_t getWindowLength() const { return windowLength; }

private:
    struct Block
    {
        double sumOfSquares;
        std::int64_t numSamples;
    };

    void append (double sumOfSquares, std::int64_t numSamples);
    void dropBlocksBeforeTheWindow();
    void resum();

    // Blocks shorter than this join the newest one instead of taking an entry of their own, so
    // that the ring stays small even for one-sample blocks at high rates.
    std::int64_t shortestEntry = 1;
    std::int64_t windowLength = 0;
    std::vector<Block> ring;
    std::size_t oldest = 0, count = 0;
    std::int64_t samplesHeld = 0;
    double sumHeld = 0.0;
    std::size_t dropsSinceResum = 0;
};
