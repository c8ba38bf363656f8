#pragma once

#include <juce_core/juce_core.h>

#include <limits>

// Every file the plug-in writes itself (presets, "Favorites.txt", the window's settings) is
// replaced as a whole: the new content goes to a hidden temporary sibling, and only once every
// byte is known to be in it does it take the target's place. On any failure the temporary file
// is deleted and the old file stays as it was.
//
// The framework's own file writing cannot be trusted for this: its output stream reports a
// failure only when a write returns -1, so a short write (a file-size limit, a full quota, some
// network file systems) passes as success, and a truncated file replaces the good one.

// Returns whether the target now holds exactly these bytes.
bool replaceFileContent (const juce::File& target, const void* data, size_t numBytes);
bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& data);

// Writes text as UTF-8 without a byte-order mark and with CR LF line ends. Text that would take
// more than maxBytes is not written at all.
bool replaceFileWithText (const juce::File& target, const juce::String& text,
                          juce::int64 maxBytes = std::numeric_limits<juce::int64>::max());
