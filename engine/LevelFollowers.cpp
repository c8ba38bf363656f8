#include "engine/LevelFollowers.h"

#include <algorithm>
#include <cmath>
#include <limits>

VuFollower::VuFollower (float sampleRate)
{
    reset (sampleRate);
}

void VuFollower::reset (float sampleRate)
{
    envelope = 0.0f;
    attackCoefficient = 1.0f;
    releaseCoefficient = 1.0f - std::exp (-1.0f / (sampleRate * releaseSeconds));
}

namespace
{
// The window is kept in at most about this many entries (twice as many while the oldest block
// reaches back beyond it), however short the blocks.
constexpr std::int64_t entriesPerWindow = 1024;
} // namespace

void RmsMeter::prepare (double sampleRate, int windowMs)
{
    // A rate or window that gives no whole sample (or no number at all) leaves the meter empty.
    const double length = std::round ((double) windowMs * sampleRate / 1000.0);
    const bool usable = std::isfinite (length) && length >= 1.0 && length < (double) std::numeric_limits<std::int32_t>::max();

    windowLength = usable ? (std::int64_t) length : 0;
    shortestEntry = std::max<std::int64_t> (1, (windowLength + entriesPerWindow - 1) / entriesPerWindow);

    // Every entry but the newest holds at least shortestEntry samples, and all of them together
    // hold fewer than two windows and an entry: the oldest may reach back by up to a window.
    const auto capacity = usable ? (size_t) (2 * (windowLength / shortestEntry) + 5) : 0;
    ring.assign (capacity, Block { 0.0, 0 });
    oldest = count = 0;
    samplesHeld = 0;
    sumHeld = 0.0;
    dropsSinceResum = 0;
}

void RmsMeter::push (double sumOfSquares, int numSamples)
{
    if (ring.empty() || numSamples <= 0 || ! std::isfinite (sumOfSquares))
        return;

    sumOfSquares = std::max (0.0, sumOfSquares);

    // A block at least as long as the window fills it alone, with its power spread evenly.
    if (numSamples >= windowLength)
    {
        oldest = count = 0;
        samplesHeld = 0;
        sumHeld = 0.0;
        append (sumOfSquares * (double) windowLength / (double) numSamples, windowLength);
        return;
    }

    if (auto* newest = count > 0 ? &ring[(oldest + count - 1) % ring.size()] : nullptr;
        newest != nullptr && newest->numSamples < shortestEntry)
    {
        newest->sumOfSquares += sumOfSquares;
        newest->numSamples += numSamples;
        sumHeld += sumOfSquares;
        samplesHeld += numSamples;
    }
    else
    {
        append (sumOfSquares, numSamples);
    }

    dropBlocksBeforeTheWindow();
}

void RmsMeter::append (double sumOfSquares, std::int64_t numSamples)
{
    if (count == ring.size()) // cannot happen with the capacity of prepare; keeps the ring whole
    {
        sumHeld -= ring[oldest].sumOfSquares;
        samplesHeld -= ring[oldest].numSamples;
        oldest = (oldest + 1) % ring.size();
        --count;
    }

    ring[(oldest + count) % ring.size()] = { sumOfSquares, numSamples };
    ++count;
    sumHeld += sumOfSquares;
    samplesHeld += numSamples;
}

void RmsMeter::dropBlocksBeforeTheWindow()
{
    while (count > 1 && samplesHeld - ring[oldest].numSamples >= windowLength)
    {
        sumHeld -= ring[oldest].sumOfSquares;
        samplesHeld -= ring[oldest].numSamples;
        oldest = (oldest + 1) % ring.size();
        --count;

        // Adding and taking away leaves rounding behind, which a loud passage followed by a
        // quiet one would show: the total is summed afresh each time the blocks it holds have
        // all been replaced, which costs one addition per block on average.
        if (++dropsSinceResum >= count)
            resum();
    }
}

void RmsMeter::resum()
{
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += ring[(oldest + i) % ring.size()].sumOfSquares;
    sumHeld = sum;
    dropsSinceResum = 0;
}

float RmsMeter::getRms() const
{
    if (windowLength == 0 || count == 0)
        return 0.0f;

    // Before the window has filled, the samples missing count as silence.
    double sum = sumHeld;
    if (const auto beyond = samplesHeld - windowLength; beyond > 0)
    {
        const auto& first = ring[oldest];
        sum -= first.sumOfSquares * (double) beyond / (double) first.numSamples;
    }

    return (float) std::sqrt (std::max (0.0, sum) / (double) windowLength);
}
