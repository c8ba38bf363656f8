#include "TapeModel.h"

#include "engine/MinimumPhase.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tape
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double micrometresPerInch = 25400.0;

// Six characters, from the warm valve deck to the worn portable. Gap, spacing and coating set the
// top end, the pole-piece length where the bump sits, the tilt the colour of the electronics.
const std::array<Machine, 6> machines { {
    //  name                 gap  space coat  pole  bump  width tilt   right space
    { "A: valve studio deck", 3.0, 0.80, 3.0,  7.0,  2.5,  0.55, -0.50, 0.86 },
    { "B: modern studio deck", 1.5, 0.25, 0.4, 10.0,  1.5,  0.45,  0.10, 0.28 },
    { "C: bright transistor deck", 3.0, 0.40, 1.6, 12.0, 3.5, 0.40, 1.20, 0.44 },
    { "D: compact semi-pro deck", 1.2, 0.90, 1.8,  4.0,  1.0,  0.60, -0.20, 1.00 },
    { "E: mastering deck", 5.0, 1.20, 1.5, 15.0,  2.0,  0.35,  0.00, 1.30 },
    { "F: worn portable", 3.5, 1.60, 2.5,  5.0,  4.0,  0.50, -0.50, 1.80 },
} };

double rawMagnitude (const Machine& m, double speedIps, double f, bool rightTrack)
{
    f = std::max (f, 1.0);
    const double velocity = speedIps * micrometresPerInch; // micrometres per second
    const double wavelength = velocity / f;

    // Gap loss, held at its value near the first null: the playback equaliser is set for the
    // audible band and nothing above matters once spacing loss has taken over.
    const double x = std::min (pi * m.gapUm / wavelength, 2.5);
    const double gap = std::sin (x) / x;

    const double spacingUm = rightTrack ? m.rightSpacingUm : m.spacingUm;
    const double spacing = std::exp (-2.0 * pi * spacingUm / wavelength);

    const double kd = 2.0 * pi * m.coatingUm / wavelength;
    const double thickness = kd < 1e-9 ? 1.0 : (1.0 - std::exp (-kd)) / kd;

    // Head bump: a resonance where the recorded wavelength matches the pole pieces, followed by a
    // smaller dip an octave up, and the long-wavelength loss below it.
    const double bumpFrequency = velocity / (m.bumpLengthMm * 1000.0);
    const double bumpDb = m.bumpDb * std::sqrt (speedIps / 15.0);
    const double octavesFromBump = std::log2 (f / bumpFrequency);
    const double dipOctaves = std::log2 (f / (2.1 * bumpFrequency));
    const double bump = bumpDb * std::exp (-0.5 * std::pow (octavesFromBump / m.bumpWidthOct, 2.0))
                      - 0.35 * bumpDb * std::exp (-0.5 * std::pow (dipOctaves / (0.6 * m.bumpWidthOct), 2.0));
    const double lowCut = 1.0 / std::sqrt (1.0 + std::pow (bumpFrequency / 2.5 / f, 4.0));

    const double tilt = m.tiltDbPerOct * std::clamp (std::log2 (f / 1000.0), -5.0, 4.5);

    // The reproduce amplifier's own bandwidth.
    const double amplifier = 1.0 / std::sqrt (1.0 + std::pow (f / 30000.0, 8.0));

    return std::abs (gap) * spacing * thickness * lowCut * amplifier
         * std::pow (10.0, (bump + tilt) / 20.0);
}
} // namespace

const Machine& machine (int type) { return machines.at ((size_t) type); }

double magnitude (const Machine& m, double speedIps, double frequency, bool rightTrack)
{
    return rawMagnitude (m, speedIps, frequency, rightTrack) / rawMagnitude (m, speedIps, 1000.0, rightTrack);
}

double tapsMagnitude (const std::vector<double>& taps, double sampleRate, double frequency)
{
    std::complex<double> sum;
    const double w = 2.0 * pi * frequency / sampleRate;
    for (size_t n = 0; n < taps.size(); ++n)
        sum += taps[n] * std::polar (1.0, -w * (double) n);
    return std::abs (sum);
}

std::vector<double> minimumPhaseResponse (const Machine& m, double speedIps, double sampleRate,
                                          int numTaps, double gainAt1k, bool rightTrack)
{
    // A long transform keeps the cepstrum's time aliasing far below the 24-bit floor.
    size_t n = 65536;
    while (n < (size_t) numTaps * 2)
        n <<= 1;

    std::vector<std::complex<double>> spectrum (n);
    for (size_t k = 0; k <= n / 2; ++k)
    {
        const double f = (double) k * sampleRate / (double) n;
        const double logMagnitude = std::log (std::max (magnitude (m, speedIps, f, rightTrack), 1e-6));
        spectrum[k] = logMagnitude;
        if (k > 0 && k < n / 2)
            spectrum[n - k] = logMagnitude;
    }

    MinimumPhase::responseFromLogMagnitude (spectrum);

    std::vector<double> taps ((size_t) numTaps);
    const int fadeLength = std::max (1, numTaps / 2);
    for (int i = 0; i < numTaps; ++i)
    {
        double fade = 1.0;
        if (i >= numTaps - fadeLength)
            fade = 0.5 * (1.0 + std::cos (pi * (double) (i - (numTaps - fadeLength) + 1) / (double) fadeLength));
        taps[(size_t) i] = spectrum[(size_t) i].real() * fade;
    }

    const double scale = gainAt1k / tapsMagnitude (taps, sampleRate, 1000.0);
    for (auto& t : taps)
        t *= scale;
    return taps;
}

std::vector<double> shortResponse (const Machine& m, double speedIps, double sampleRate, int numTaps,
                                   double peak, bool rightTrack)
{
    const auto makeTaps = [numTaps] (double a, double b)
    {
        std::vector<double> taps ((size_t) numTaps);
        taps[0] = 1.0;
        for (int i = 1; i < numTaps; ++i)
            taps[(size_t) i] = b * std::pow (a, i - 1);
        return taps;
    };

    // Fit the loss of the top octaves relative to 1 kHz, where a handful of taps can follow it.
    std::vector<double> frequencies, targetDb;
    const double top = std::min (20000.0, 0.45 * sampleRate);
    for (int i = 0; i <= 40; ++i)
    {
        const double f = 1000.0 * std::pow (top / 1000.0, i / 40.0);
        frequencies.push_back (f);
        targetDb.push_back (20.0 * std::log10 (magnitude (m, speedIps, f, rightTrack)));
    }

    double bestA = 0.0, bestB = 0.0, bestError = 1e300;
    const int aSteps = numTaps > 2 ? 90 : 0;
    for (int ai = 0; ai <= aSteps; ++ai)
    {
        const double a = ai * 0.01;
        for (int bi = 0; bi <= 240; ++bi)
        {
            const double b = -0.3 + bi * 0.005;
            const auto taps = makeTaps (a, b);
            if (std::any_of (taps.begin() + 1, taps.end(), [] (double t) { return std::abs (t) >= 0.95; }))
                continue;
            const double reference = tapsMagnitude (taps, sampleRate, 1000.0);
            double error = 0.0;
            for (size_t k = 0; k < frequencies.size(); ++k)
            {
                const double db = 20.0 * std::log10 (std::max (tapsMagnitude (taps, sampleRate, frequencies[k]) / reference, 1e-9));
                error += (db - targetDb[k]) * (db - targetDb[k]);
            }
            if (error < bestError)
            {
                bestError = error;
                bestA = a;
                bestB = b;
            }
        }
    }

    auto taps = makeTaps (bestA, bestB);
    // Taps that decay below the trimming threshold would be dropped by the loader, and a tap train
    // that ends early just shortens the response: keep every tap clear of it.
    for (auto& t : taps)
    {
        t *= peak;
        if (std::abs (t) < 2e-4)
            t = t < 0.0 ? -2e-4 : 2e-4;
    }
    return taps;
}
} // namespace tape
