#pragma once

#include <complex>
#include <cstddef>
#include <utility>
#include <vector>

// Minimum-phase filters from a magnitude response, in double precision and without the framework,
// so that the build-time generator of the tape responses and the stage that resamples them at run
// time design their filters the same way.
namespace MinimumPhase
{
// In-place radix-2 complex transform (the size a power of two); the inverse scales by 1/n.
inline void transform (std::vector<std::complex<double>>& data, bool inverse)
{
    constexpr double pi = 3.14159265358979323846;
    const auto n = data.size();

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = 2.0 * pi / (double) length * (inverse ? 1.0 : -1.0);
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto even = data[start + k];
                const auto odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }

    if (inverse)
        for (auto& x : data)
            x /= (double) n;
}

// Turns the natural logarithm of a magnitude response, given for every bin of a transform (both
// halves, symmetric), into the impulse response of the causal filter of least delay with that
// magnitude, in place (its real parts). Through the real cepstrum: the log-magnitude's cepstrum
// folded onto positive times is the log-spectrum of the minimum-phase filter. The transform should
// be several times longer than the response, or the cepstrum's time aliasing shows.
inline void responseFromLogMagnitude (std::vector<std::complex<double>>& bins)
{
    const auto n = bins.size();

    transform (bins, true);
    for (size_t k = 1; k < n / 2; ++k)
    {
        bins[k] *= 2.0;
        bins[n - k] = 0.0;
    }

    transform (bins, false);
    for (auto& bin : bins)
        bin = std::exp (bin);
    transform (bins, true);
}
} // namespace MinimumPhase
