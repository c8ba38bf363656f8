#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace HVCompEngine
{
// A stereo processor that works one sample pair at a time, with an optional side-chain input.
template <typename SampleType>
class Processor
{
public:
    virtual ~Processor() = default;
    virtual void prepare (SampleType sampleRate) = 0;
    virtual void processSample (SampleType& sample, SampleType sidechain) = 0;
    virtual void processStereo (SampleType& left, SampleType& right, SampleType sidechain) = 0;
    virtual void setSidechainEnabled (bool enabled) = 0;
};

// A one-pole smoother that snaps onto its target once a step no longer changes the value.
template <typename SampleType>
struct SmoothedParameter
{
    SampleType target, current, coefficient, previous;

    SampleType step()
    {
        const SampleType next = current + (target - current) * coefficient;
        if (juce::exactlyEqual (next, previous))
        {
            current = target;
            previous = target;
        }
        else
        {
            previous = current;
            current = next;
        }
        return current;
    }
};

template <typename SampleType>
struct FetState
{
    using Smoothed = SmoothedParameter<SampleType>;

    // The smoothing coefficients below are 1 - exp(ln(0.01) / (t x 44100)): the step that
    // covers 99 % of a change in t seconds at 44.1 kHz.
    SampleType sampleRate = SampleType (44100);
    SampleType gainReductionMeter = 0;
    bool sidechainEnabled = false;
    SampleType saturation = 0;
    SampleType attackCoefficient = SampleType (0.99459958);    // 20 microseconds
    SampleType releaseCoefficient = SampleType (0.00026100874); // about 400 ms
    SampleType gainReductionDb = 0;
    Smoothed ratio { 1, 1, SampleType (0.0034748316), 1 };            // 30 ms
    Smoothed thresholdDb { -12, -12, SampleType (0.0034748316), -12 }; // 30 ms
    Smoothed inputGain { 1, 1, SampleType (0.0052076578), 1 };        // 20 ms
    Smoothed outputGain { 1, 1, SampleType (0.0052076578), 1 };       // 20 ms
    Smoothed sidechainGain { 1, 1, SampleType (0.0052076578), 1 };    // 20 ms
    SampleType floorDb = -96;
};

namespace Compressor
{
// A feed-forward compressor with a hard knee and a saturation that grows with the gain
// reduction. Its controls have no setters: at ratio 1 it passes audio unchanged.
template <typename SampleType>
class Fet final : public Processor<SampleType>
{
public:
    Fet() : engineState (std::make_unique<FetState<SampleType>>()) {}

    void prepare (SampleType sampleRate) override
    {
        auto& s = *engineState;
        s.sampleRate = sampleRate;

        // ln(0.01): the smoothers cover 99 % of a change in their time.
        const SampleType lnOnePercent = SampleType (4.60517025);
        const SampleType k20 = 1 - std::exp (-lnOnePercent / (20 * sampleRate * SampleType (0.001)));
        const SampleType k30 = 1 - std::exp (-lnOnePercent / (sampleRate * 30 * SampleType (0.001)));
        s.inputGain.coefficient = s.outputGain.coefficient = s.sidechainGain.coefficient = k20;
        s.ratio.coefficient = s.thresholdDb.coefficient = k30;
    }

    void processSample (SampleType& sample, SampleType sidechain) override
    {
        SampleType right = sample;
        processStereo (sample, right, sidechain);
    }

    void processStereo (SampleType& left, SampleType& right, SampleType sidechain) override
    {
        auto& s = *engineState;

        if (s.sidechainEnabled)
            sidechain *= s.sidechainGain.step();

        const SampleType in = s.inputGain.step();
        left *= in;
        right *= in;

        const SampleType detector = s.sidechainEnabled ? std::abs (sidechain)
                                                       : (std::abs (left) + std::abs (right)) * SampleType (0.5);
        const SampleType level = std::pow (SampleType (10), s.floorDb / 20) > detector
                                     ? s.floorDb
                                     : 20 * std::log10 (detector);

        const SampleType threshold = s.thresholdDb.step();
        const SampleType ratio = s.ratio.step();
        const SampleType over = (threshold - level) * (1 - 1 / ratio);
        const SampleType wanted = -std::min (SampleType (0), over);

        if (! juce::exactlyEqual (wanted, s.gainReductionDb))
        {
            const SampleType c = wanted > s.gainReductionDb ? s.attackCoefficient : s.releaseCoefficient;
            s.gainReductionDb += (wanted - s.gainReductionDb) * c;
        }
        s.gainReductionMeter = -s.gainReductionDb;

        if (s.saturation > 0)
            saturate (left, right);

        const SampleType reduction = std::pow (SampleType (10), -s.gainReductionDb / 20);
        const SampleType out = s.outputGain.step();
        left = left * reduction * out;
        right = right * reduction * out;
    }

    void setSidechainEnabled (bool enabled) override { engineState->sidechainEnabled = enabled; }

    const FetState<SampleType>& getState() const { return *engineState; }

private:
    // Tests set controls that have no setter through this door only.
    friend struct FetTestAccess;

    void saturate (SampleType& left, SampleType& right) const
    {
        const auto& s = *engineState;
        const SampleType average = (std::abs (left) + std::abs (right)) * SampleType (0.5);
        if (average <= SampleType (1e-10))
            return;

        const SampleType amount = s.saturation * std::min (SampleType (1), s.gainReductionDb / 12);
        const SampleType w = std::sqrt (std::max (SampleType (0), amount));
        const SampleType h = std::tanh (amount * w / 20);
        if (std::abs (h) <= SampleType (1e-10))
            return;

        for (auto* x : { &left, &right })
            *x = *x * (1 - w) + w * std::tanh (*x * h / average) * average / h;
    }

    std::unique_ptr<FetState<SampleType>> engineState;
};

extern template class Fet<float>;
} // namespace Compressor
} // namespace HVCompEngine
