#include "presets/SafeFileWrite.h"

namespace
{
// Writes everything or fails. Unbuffered, so each write reports how much reached the file; a
// short count is retried for the rest, and a write that makes no progress is a failure.
bool writeAll (juce::FileOutputStream& out, const char* data, size_t numBytes)
{
    size_t written = 0;

    while (written < numBytes)
    {
        const auto before = out.getPosition();
        const auto complete = out.write (data + written, numBytes - written);
        const auto progress = (size_t) (out.getPosition() - before);

        if (complete)
            return true;

        if (progress == 0 || out.getStatus().failed())
            return false;

        written += progress;
    }

    return true;
}

// A hidden sibling with a short name of its own: one built from the target's name could pass the
// file system's length limit where the target does not, and a leftover one must not end in the
// preset extension, or listings would show it as a preset.
juce::File temporarySiblingOf (const juce::File& target)
{
    for (;;)
        if (auto sibling = target.getSiblingFile (".saving-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".tmp");
            ! sibling.exists())
            return sibling;
}
} // namespace

bool replaceFileContent (const juce::File& target, const void* data, size_t numBytes)
{
    juce::TemporaryFile temporary (target, temporarySiblingOf (target));
    const auto& file = temporary.getFile();

    {
        constexpr size_t unbuffered = 0;
        juce::FileOutputStream out (file, unbuffered);

        if (! out.openedOk() || ! writeAll (out, static_cast<const char*> (data), numBytes))
            return false;

        // Flushing syncs the file to the disk; an error there is the stream's status.
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // Closing can still lose data on some file systems: the closed file must hold every byte.
    if (! file.existsAsFile() || file.getSize() != (juce::int64) numBytes)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

bool replaceFileContent (const juce::File& target, const juce::MemoryBlock& data)
{
    return replaceFileContent (target, data.getData(), data.getSize());
}

bool replaceFileWithText (const juce::File& target, const juce::String& text, juce::int64 maxBytes)
{
    juce::MemoryOutputStream bytes;

    if (! bytes.writeText (text, false, false, "\r\n") || (juce::int64) bytes.getDataSize() > maxBytes)
        return false;

    return replaceFileContent (target, bytes.getData(), bytes.getDataSize());
}
