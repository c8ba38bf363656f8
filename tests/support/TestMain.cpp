// The main of every test program. Before anything else it points HOME at a fresh temporary
// folder, so no test reads or writes the real user's presets or settings, and it starts the
// framework's message manager on the main thread.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main (int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavorine-test-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        return 1;
    setenv ("HOME", pattern.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    ::testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (pattern, ignored);
    return result;
}
