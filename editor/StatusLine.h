#pragma once

#include <juce_core/juce_core.h>

// What the status line at the bottom of the window says: the help text of the control under the
// pointer, otherwise the sample rate and the oversampling choice.
namespace StatusLine
{
namespace HelpTexts
{
inline constexpr const char* bias = "BIAS: Controls tape saturation intensity";
inline constexpr const char* comp = "COMP: Tape compression amount (0 to 10)";
inline constexpr const char* crosstalk = "CROSSTALK: Stereo crosstalk amount";
inline constexpr const char* highPass = "HPF: High-pass filter (20-20000 Hz)";
inline constexpr const char* lowPass = "LPF: Low-pass filter (20-20000 Hz)";
inline constexpr const char* inputGain = "INPUT: Input gain (-24 to +24 dB)";
inline constexpr const char* outputGain = "OUTPUT: Output gain (-24 to +24 dB)";
inline constexpr const char* speed = "SPEED: Toggle tape speed";
inline constexpr const char* gainLock = "GAIN LOCK: Lock input/output gain relationship";
inline constexpr const char* power = "POWER: Toggle plugin processing on/off";
inline constexpr const char* types[6] = { "TYPE A: Tape machine type A", "TYPE B: Tape machine type B",
                                          "TYPE C: Tape machine type C", "TYPE D: Tape machine type D",
                                          "TYPE E: Tape machine type E", "TYPE F: Tape machine type F" };
inline constexpr const char* oversampling = "OVX: Oversampling multiplier (1x / 2x / 4x / 8x)";
inline constexpr const char* undo = "UNDO: Revert last parameter change";
inline constexpr const char* redo = "REDO: Restore last undone change";
inline constexpr const char* favourite = "FAVORITE: Toggle favorite for current preset";
inline constexpr const char* previous = "PREV: Load previous preset";
inline constexpr const char* next = "NEXT: Load next preset";
inline constexpr const char* save = "SAVE: Save current settings as preset";
inline constexpr const char* remove = "DELETE: Delete current preset";
inline constexpr const char* slotA = "A/B COMPARE: Switch to state A";
inline constexpr const char* slotB = "A/B COMPARE: Switch to state B";
inline constexpr const char* logo = "Click for About and Plugin Info";
inline constexpr const char* bypass = "BYPASS: Toggle plugin bypass on/off";
} // namespace HelpTexts

// "44.1k" up to 44100 Hz (also before the host has prepared the plug-in), then "48k", "88.2k",
// "96k", "176.4k" and "192k" for anything higher.
juce::String sampleRateLabel (double sampleRate);

// The raw value of the "os" choice, rounded half to even: "OFF", "2x", "4x", else "8x".
juce::String oversamplingLabel (float rawChoice);

// "SR: 96k | Oversampling: 4x"
juce::String defaultLine (double sampleRate, float rawOversamplingChoice);
} // namespace StatusLine
