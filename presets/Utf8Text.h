#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>

// Strict UTF-8, as a reader on any system decodes it: no cut-short or overlong sequences, no
// surrogates, nothing beyond U+10FFFF. The framework's own test of a text is looser: it takes
// some cut-short sequences for characters, and a String it made from such bytes keeps them. A name
// made of such bytes is written into the processor state with the wrong length, after which
// everything in that state reads back wrong.
bool isValidUtf8 (const char* bytes, size_t numBytes);

// The bytes a String holds, whatever the framework took them for.
bool isValidUtf8 (const juce::String& text);

