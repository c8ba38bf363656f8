// The tape playback model behind the impulse responses: what a machine's reproduce chain does to
// a recorded flat signal, as a magnitude response, realised as minimum-phase FIR taps.
#pragma once

#include <complex>
#include <vector>

namespace tape
{
// One machine type. Lengths are on the tape, in micrometres unless named otherwise.
struct Machine
{
    const char* name;
    double gapUm;          // reproduce-head gap: sin(x)/x loss, x = pi * gap / wavelength
    double spacingUm;      // head-to-tape spacing: exp(-2 pi d / wavelength)
    double coatingUm;      // residual coating-thickness loss the playback equaliser leaves
    double bumpLengthMm;   // pole-piece length: the head bump sits where the wavelength equals it
    double bumpDb;         // head-bump height at 15 ips; it grows with speed
    double bumpWidthOct;   // half-width of the bump, in octaves
    double tiltDbPerOct;   // the electronics' tilt about 1 kHz
    double rightSpacingUm; // the right track's spacing (a little azimuth and wear difference)
};

const Machine& machine (int type); // 0..5 for types A..F

// Magnitude (linear) of the machine's playback response at f Hz for a tape speed in inches per
// second, normalised to 1 at 1 kHz.
double magnitude (const Machine& m, double speedIps, double frequency, bool rightTrack = false);

// Minimum-phase taps whose magnitude follows the model, via the real cepstrum; the taps are
// faded out over their second half (a short file cannot hold the
// whole bump; a long fade keeps the cut from rippling) and scaled so the gain at 1 kHz is gainAt1k.
std::vector<double> minimumPhaseResponse (const Machine& m, double speedIps, double sampleRate,
                                          int numTaps, double gainAt1k, bool rightTrack = false);

// A response of only numTaps taps (2 or 10 here) for the engines that read just the head of their
// file: a decaying tap train h[n] = a^n * (n == 0 ? 1 : b) fitted to the model's top-octave loss.
// The main tap is always the first one.
std::vector<double> shortResponse (const Machine& m, double speedIps, double sampleRate, int numTaps,
                                   double peak, bool rightTrack = false);

// Gain of the taps at frequency f (linear).
double tapsMagnitude (const std::vector<double>& taps, double sampleRate, double frequency);
} // namespace tape
