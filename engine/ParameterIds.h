#pragma once

// Identifiers of the processor's parameters: the host sees them, presets store them, the editor
// binds its controls to them.
namespace ParameterIds
{
inline constexpr const char* bias = "biasKnob";
inline constexpr const char* comp = "compKnob";
inline constexpr const char* crosstalk = "crosstalkKnob";
inline constexpr const char* lowPass = "lpfKnob";
inline constexpr const char* highPass = "hpfKnob";
inline constexpr const char* inputGain = "inputGainKnob";
inline constexpr const char* outputGain = "outputGainKnob";
inline constexpr const char* speed = "speedPower";
inline constexpr const char* gainLock = "gainlockPower";
inline constexpr const char* power = "powerPower";
inline constexpr const char* typeA = "typeAbutton";
inline constexpr const char* typeB = "typeBbutton";
inline constexpr const char* typeC = "typeCbutton";
inline constexpr const char* typeD = "typeDbutton";
inline constexpr const char* typeE = "typeEbutton";
inline constexpr const char* typeF = "typeFbutton";
inline constexpr const char* oversampling = "os";

// The range of both filter knobs, in Hz. The low-pass is bypassed at the top of it, the high-pass
// at the bottom.
inline constexpr float lowestFilterHz = 20.0f;
inline constexpr float highestFilterHz = 20000.0f;

// The six machine-type buttons, A to F.
inline constexpr const char* types[] = { typeA, typeB, typeC, typeD, typeE, typeF };

// Every parameter in the order the host sees them.
inline constexpr const char* all[] = { bias, comp, crosstalk, lowPass, highPass, inputGain,
                                       outputGain, speed, gainLock, power, typeA, typeB, typeC,
                                       typeD, typeE, typeF, oversampling };
} // namespace ParameterIds
