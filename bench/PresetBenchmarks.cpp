// What the preset browser costs on folders the user made: the listing that previous and next walk,
// the menu model, the browser's refresh (what every opening, save, delete and heart click does)
// and one ">" step. Two folders: a library of 1000 presets in 50 category folders, and a fan of
// symbolic links (folders L0 to L15, each with one preset and two links to the next), which a walk
// that followed every link would list 131,055 times. Also a heart click in a category of 1000 presets
// with a long favourites file. Wall-clock times; run by hand, under a display server (xvfb-run), as
// the browser is a component.
#include "engine/MorvaneAudioProcessor.h"
#include "presets/FavoritesManager.h"
#include "presets/ModernPresetSelectorWrapper.h"
#include "presets/PresetBrowserModel.h"
#include "presets/ProcessorPresetManager.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
const juce::String extension { ".qvp" };

// One processor whose preset manager works on the given folder, and a browser on it.
struct Browser
{
    explicit Browser (const juce::File& root)
        : manager (processor, processor.getValueTreeState(), root, extension),
          browser (&manager, {})
    {
    }

    MorvaneAudioProcessor processor;
    ProcessorPresetManager manager;
    ModernPresetSelectorWrapper browser;
};

juce::File scratchFolder()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {})).getChildFile ("preset-bench");
}

// Writes each preset through a manager, so every one loads.
void writePresets (const juce::File& root, const juce::StringArray& paths)
{
    MorvaneAudioProcessor processor;
    ProcessorPresetManager writer (processor, processor.getValueTreeState(), root, extension);

    for (const auto& path : paths)
    {
        const auto file = root.getChildFile (path);
        file.getParentDirectory().createDirectory();
        writer.savePreset (file);
    }
}

const juce::File& library()
{
    static const auto root = []
    {
        auto folder = scratchFolder().getChildFile ("library");
        juce::StringArray paths;

        for (int category = 0; category < 50; ++category)
            for (int preset = 0; preset < 20; ++preset)
                paths.add ("Category " + juce::String (category) + "/Preset " + juce::String (preset) + ".qvp");

        writePresets (folder, paths);
        return folder;
    }();
    return root;
}

const juce::File& linkFan()
{
    static const auto root = []
    {
        constexpr int levels = 16;
        auto folder = scratchFolder().getChildFile ("link-fan");
        juce::StringArray paths;

        for (int i = 0; i < levels; ++i)
            paths.add ("L" + juce::String (i) + "/P" + juce::String (i) + ".qvp");

        writePresets (folder, paths);

        for (int i = 0; i + 1 < levels; ++i)
        {
            const auto next = folder.getChildFile ("L" + juce::String (i + 1));

            for (auto* link : { "a", "b" })
                next.createSymbolicLink (folder.getChildFile ("L" + juce::String (i)).getChildFile (link), true);
        }

        return folder;
    }();
    return root;
}

using Folder = const juce::File& (*)();

void flatList (benchmark::State& state, Folder folder)
{
    const auto& root = folder();
    size_t listed = 0;

    for (auto _ : state)
        listed = PresetBrowserModel::flatPresetList (root, extension).size();

    state.counters["presets listed"] = (double) listed;
}

void menuModel (benchmark::State& state, Folder folder)
{
    const auto& root = folder();

    for (auto _ : state)
        benchmark::DoNotOptimize (PresetBrowserModel::buildMenuModel (root, extension, juce::Array<juce::File>(), "P3"));
}

void browserRefresh (benchmark::State& state, Folder folder)
{
    Browser browser (folder());

    for (auto _ : state)
        browser.browser.refresh();
}

void browserStep (benchmark::State& state, Folder folder)
{
    Browser browser (folder());

    for (auto _ : state)
        browser.browser.loadNextPreset();
}
// A heart click in the menu as the menu does it: the favourites file is rewritten, then every row
// of the open category asks whether its preset is a favourite. A category of 1000 presets, and a
// favourites file of the given number of lines (10,000 lines are about 370 KB, 25,000 near the
// 1 MiB that is read at most).
void heartClickInALargeCategory (benchmark::State& state)
{
    const auto root = scratchFolder().getChildFile ("hearts-" + juce::String (state.range (0)));
    root.deleteRecursively();
    root.getChildFile ("Big").createDirectory();
    juce::Array<juce::File> rows;

    for (int i = 0; i < 1000; ++i)
    {
        rows.add (root.getChildFile ("Big/Preset " + juce::String (i) + ".qvp"));
        rows.getReference (i).create();
    }

    juce::MemoryOutputStream lines;

    for (int i = 0; i < state.range (0); ++i)
        lines << "Category " << (i % 50) << "\\Preset number " << i << ".qvp\r\n";

    root.getChildFile ("Favorites.txt").replaceWithData (lines.getData(), lines.getDataSize());
    FavoritesManager favourites (root);
    int shown = 0;

    for (auto _ : state)
    {
        favourites.toggleFavorite (rows[0]);

        for (const auto& row : rows)
            shown += favourites.isFavorite (row) ? 1 : 0;
    }

    benchmark::DoNotOptimize (shown);
    root.deleteRecursively();
}
} // namespace

BENCHMARK (heartClickInALargeCategory)->Arg (10000)->Arg (25000)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK_CAPTURE (flatList, library, library)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (flatList, linkFan, linkFan)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (menuModel, library, library)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (menuModel, linkFan, linkFan)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (browserRefresh, library, library)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (browserRefresh, linkFan, linkFan)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (browserStep, library, library)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (browserStep, linkFan, linkFan)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // The processor writes its "Default" preset below HOME: keep the user's folders out of it.
    std::string home = (std::filesystem::temp_directory_path() / "tavorine-preset-bench-XXXXXX").string();

    if (mkdtemp (home.data()) == nullptr)
        return 1;

    setenv ("HOME", home.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    juce::File (home).deleteRecursively (false);
    return 0;
}
