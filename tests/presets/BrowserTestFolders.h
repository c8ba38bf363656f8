#pragma once

#include "tests/support/TestSupport.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <ostream>

namespace juce
{
// Files read as their paths in test failures.
inline void PrintTo (const File& file, std::ostream* out)
{
    *out << file.getFullPathName();
}
} // namespace juce

namespace BrowserTestFolders
{
// A fresh, empty preset root below the test program's temporary HOME.
inline juce::File freshRoot()
{
    auto root = TestSupport::homeFolder().getChildFile ("preset-roots").getNonexistentChildFile ("root", {}, false);
    root.createDirectory();
    return root;
}

// Creates empty files (and their folders) at the given paths below the root.
inline void addFiles (const juce::File& root, std::initializer_list<const char*> relativePaths)
{
    for (auto* path : relativePaths)
    {
        auto file = root.getChildFile (path);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("preset");
    }
}

// Paths below the root with forward slashes, for readable expectations.
inline juce::String relative (const juce::File& file, const juce::File& root)
{
    return file.getRelativePathFrom (root).replaceCharacter ('\\', '/');
}

template <typename Files>
juce::StringArray relativeAll (const Files& files, const juce::File& root)
{
    juce::StringArray paths;

    for (const auto& file : files)
        paths.add (relative (file, root));

    return paths;
}
} // namespace BrowserTestFolders
