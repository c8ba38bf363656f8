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

// The RMS of the last blocks over a window of about windowMs. The ring counts blocks, not
// samples, so the window is exact only for blocks of the prepared size.
class RmsMeter
{
public:
    void prepare (float sampleRate, float blockSize, int windowMs);
    void push (float blockLevel);
    float getRms() const;

    std::size_t getLength() const { return ring.size(); }

private:
    std::uint64_t writeIndex = 0;
    std::vector<float> ring;
};
