#include "engine/LevelFollowers.h"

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

void RmsMeter::prepare (float sampleRate, float blockSize, int windowMs)
{
    // A block size of 0 (or anything that makes the length meaningless) gives an empty ring
    // instead of an infinite or negative length.
    const float length = ((float) windowMs * sampleRate) / (blockSize * 1000.0f);
    const bool usable = std::isfinite (length) && length >= 1.0f
                        && length < (float) std::numeric_limits<int>::max();

    ring.assign (usable ? (size_t) length : 0, 0.0f);
    writeIndex = 0;
}

void RmsMeter::push (float blockLevel)
{
    if (ring.empty())
        return;

    ring[(size_t) writeIndex] = blockLevel * blockLevel;
    if (++writeIndex == ring.size())
        writeIndex = 0;
}

float RmsMeter::getRms() const
{
    if (ring.empty())
        return 0.0f;

    float sum = 0.0f;
    for (const float squared : ring)
        sum += squared;

    return std::sqrt (sum / (float) ring.size());
}
