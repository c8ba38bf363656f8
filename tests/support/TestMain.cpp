// The main of every test program. Before anything else it points HOME and the plug-in's settings
// folder at a fresh temporary folder, so no test reads or writes the real user's presets or the
// machine's or the user's settings, and it starts the
// framework's message manager on the main thread. Like a host, it carries on after X errors.
#include "editor/EditorSettings.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// Outside a standalone application the framework leaves X errors to the host, and Xlib's default
// handler ends the process. A bare virtual X server without a window manager lacks atoms such as
// WM_PROTOCOLS, so the first desktop window already draws a harmless BadAtom. Hosts install a
// handler that carries on; so does every test program. Xlib is looked up at run time, as the
// framework itself does.
void carryOnAfterXErrors()
{
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY))
        if (auto* set = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
}
} // namespace

int main (int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tavorine-test-XXXXXX").string();
    if (mkdtemp (pattern.data()) == nullptr)
        return 1;
    setenv ("HOME", pattern.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    // The plug-in's settings file (window size, help-text switch) is shared by every user of the
    // machine; the plug-in keeps it in the folder this names instead, the built bundle that the
    // host tests load included.
    const auto settings = std::filesystem::path (pattern) / "settings";
    std::filesystem::create_directory (settings);
    setenv (EditorSettings::folderVariable, settings.c_str(), 1);

    ::testing::InitGoogleTest (&argc, argv);
    carryOnAfterXErrors();

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    std::error_code ignored;
    std::filesystem::remove_all (pattern, ignored);
    return result;
}
