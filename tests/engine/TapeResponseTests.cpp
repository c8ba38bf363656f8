// The machines' responses as the tape stage hands them to its convolutions: at its file's rate
// exactly what the framework's own loading gives there, at any other rate the same sound.
#include "engine/TapeMachines.h"
#include "engine/TapeResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
using Convolution = juce::dsp::Convolution;

constexpr int pieceSize = 64;

// The impulse response of a zero-latency convolution, fed in pieces as the tape stage feeds it.
std::vector<float> impulseResponseOf (Convolution& convolution, double rate, int length)
{
    convolution.prepare ({ rate, (juce::uint32) pieceSize, 2 });
    std::vector<float> response;
    juce::AudioBuffer<float> buffer (2, pieceSize);
    for (int start = 0; start < length; start += pieceSize)
    {
        buffer.clear();
        if (start == 0)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, 0, 1.0f);
        juce::dsp::AudioBlock<float> block (buffer);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
        for (int channel = 0; channel < 2; ++channel)
            response.insert (response.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + pieceSize);
    }
    return response;
}

std::complex<double> spectrumAt (const juce::AudioBuffer<float>& response, int channel, double rate, double frequency)
{
    std::complex<double> sum;
    for (int n = 0; n < response.getNumSamples(); ++n)
        sum += (double) response.getSample (channel, n) * std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency * n / rate);
    return sum;
}

std::string nameOf (const TapeMachine& machine)
{
    return std::string (1, (char) ('A' + machine.type)) + (machine.speed == 0 ? " slow" : " fast");
}
} // namespace

TEST (TapeResponse, AtItsFileRateEveryMachineConvolvesWithExactlyWhatTheFrameworkLoadsThere)
{
    for (const auto& machine : tapeMachines())
    {
        SCOPED_TRACE (nameOf (machine));
        const TapeResponse response (machine);
        const auto rate = response.getFileRate();
        ASSERT_TRUE (juce::exactlyEqual (rate, 44100.0) || juce::exactlyEqual (rate, 96000.0)) << rate;

        Convolution framework { Convolution::Latency { 0 } };
        framework.loadImpulseResponse (machine.data, (size_t) machine.dataSize, machine.stereo, machine.trim,
                                       machine.size, machine.normalise);
        Convolution stage { Convolution::Latency { 0 } };
        stage.loadImpulseResponse (response.atRate (rate), rate, Convolution::Stereo::yes, Convolution::Trim::no,
                                   Convolution::Normalise::no);

        const auto length = 2048;
        EXPECT_EQ (impulseResponseOf (stage, rate, length), impulseResponseOf (framework, rate, length));
    }
}

TEST (TapeResponse, AtOtherRatesEveryMachineKeepsItsFrequencyResponseAndStartsOnTime)
{
    // Band-limited resampling keeps the response, level and all, below 0.4 of the lower of the two
    // rates; a low-pass that is minimum-phase leaves nothing before the first frame and delays
    // the response by little more than two samples of that rate.
    const double frequencies[] = { 100.0, 1000.0, 5000.0, 10000.0, 16000.0 };
    for (const auto& machine : tapeMachines())
    {
        const TapeResponse response (machine);
        const auto& original = response.atFileRate();
        const auto fileRate = response.getFileRate();

        for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0, 768000.0 })
        {
            if (juce::exactlyEqual (rate, fileRate))
                continue; // the file's own samples, as the test above shows
            SCOPED_TRACE (nameOf (machine) + " at " + std::to_string (rate));
            const auto resampled = response.atRate (rate);
            ASSERT_EQ (resampled.getNumChannels(), original.getNumChannels());
            const double lowerRate = std::min (rate, fileRate);

            for (int channel = 0; channel < original.getNumChannels(); ++channel)
                for (const auto f : frequencies)
                {
                    if (f > 0.4 * lowerRate)
                        continue;
                    const auto before = spectrumAt (original, channel, fileRate, f);
                    const auto after = spectrumAt (resampled, channel, rate, f);
                    EXPECT_NEAR (20.0 * std::log10 (std::abs (after) / std::abs (before)), 0.0, 0.05)
                        << f << " Hz, channel " << channel;

                    // The extra delay from the phase difference, in samples of the lower rate.
                    const auto delay = -std::arg (after / before) / (juce::MathConstants<double>::twoPi * f) * lowerRate;
                    if (f <= 5000.0)
                    {
                        EXPECT_GT (delay, 0.0) << f << " Hz, channel " << channel;
                        EXPECT_LT (delay, 3.0) << f << " Hz, channel " << channel;
                    }
                }
        }
    }
}

TEST (TapeResponse, AResponseFileThatCannotBeReadIsTheFrameworksSingleImpulseAtEveryRate)
{
    static const char notAWave[] = "RIFF but not a wave file at all";
    TapeMachine machine = tapeMachines()[1];
    machine.data = notAWave;
    machine.dataSize = (int) sizeof (notAWave);

    for (const auto normalise : { Convolution::Normalise::no, Convolution::Normalise::yes })
    {
        machine.normalise = normalise;
        const TapeResponse response (machine);
        EXPECT_EQ (response.getFileRate(), 0.0);
        for (const double rate : { 44100.0, 48000.0, 192000.0 })
        {
            const auto samples = response.atRate (rate);
            ASSERT_EQ (samples.getNumChannels(), 1);
            ASSERT_EQ (samples.getNumSamples(), 1);
            EXPECT_EQ (samples.getSample (0, 0), normalise == Convolution::Normalise::yes ? 0.125f : 1.0f);
        }
    }
}
