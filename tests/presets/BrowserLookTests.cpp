// Renders the open preset menu for a look by eye; run on demand with
// --gtest_also_run_disabled_tests --gtest_filter='BrowserLook.*' under xvfb-run. The images go
// to the temporary folder's "tavorine-browser-look". TAVORINE_LOOK_HOLD_MS keeps the menu open
// that long at the end, for a screenshot of the X server.
#include "engine/MorvaneAudioProcessor.h"
#include "presets/ModernPresetSelectorWrapper.h"
#include "presets/ProcessorPresetManager.h"
#include "tests/presets/BrowserTestFolders.h"
#include "tests/presets/BrowserTestWindows.h"

#include <gtest/gtest.h>

using namespace BrowserTestWindows;
using TestSupport::pumpMessages;
using TestSupport::pumpUntil;

namespace
{
void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (BrowserLook, DISABLED_RenderOpenMenuOverARealisticLibrary)
{
    MorvaneAudioProcessor processor;
    const auto root = BrowserTestFolders::freshRoot();
    ProcessorPresetManager manager (processor, processor.getValueTreeState(), root, ".qvp");

    for (auto* path : { "Init Tape.qvp", "User/Lead Vocal.qvp", "User/My Drum Bus.qvp", "User/Warm Master.qvp",
                        "Drums/Kick Punch.qvp", "Drums/Snare Crack.qvp", "Drums/Room Glue.qvp", "Drums/Overheads Soft.qvp",
                        "Drums/Toms Fat.qvp", "Drums/Parallel Smash.qvp", "Drums/Brushes.qvp", "Drums/Loop Grit.qvp",
                        "Drums/Vintage Break With A Very Long Name Indeed.qvp", "Drums/Hats Air.qvp",
                        "Mastering/Gentle Glue.qvp", "Mastering/Tape Sheen.qvp", "Live.2024/Stage Mix.qvp",
                        "Vocals/Breathy.qvp", "Vocals/Radio.qvp", "Bass/Round.qvp", "Keys/Rhodes.qvp" })
    {
        const auto file = root.getChildFile (path);
        file.getParentDirectory().createDirectory();
        manager.savePreset (file);
    }

    manager.favoritesManager->toggleFavorite (root.getChildFile ("User/Warm Master.qvp"));
    manager.favoritesManager->toggleFavorite (root.getChildFile ("Drums/Kick Punch.qvp"));
    manager.loadPreset (root.getChildFile ("Drums/Snare Crack.qvp"));

    HostWindow host;
    ModernPresetSelectorWrapper browser (&manager, {});
    host.addAndMakeVisible (browser);
    browser.setBounds (299, 16, 180, 30);
    browser.getSelector().overlayParent = &host;

    auto& field = browser.getSelector();
    click (field, field.getLocalBounds().getCentre().toFloat(), host);
    ASSERT_TRUE (pumpUntil ([&] { return field.menu->subMenu->isVisible(); }));
    pumpMessages (300);

    auto& menu = *field.menu;
    auto& list = *menu.subMenu;
    list.mouseMove (TestSupport::mouseEventAt (list, { 200.0f, 50.0f }, { 200.0f, 50.0f }));

    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavorine-browser-look");
    folder.createDirectory();

    // One picture of the three windows as they lie on the screen, plus each popup alone.
    const auto area = host.getScreenBounds().getUnion (menu.getScreenBounds()).getUnion (list.getScreenBounds()).expanded (10);
    juce::Image composed (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g (composed);
        g.fillAll (juce::Colours::darkgrey);

        for (auto* window : { static_cast<juce::Component*> (&host), static_cast<juce::Component*> (&menu), static_cast<juce::Component*> (&list) })
            g.drawImageAt (window->createComponentSnapshot (window->getLocalBounds()), window->getScreenX() - area.getX(), window->getScreenY() - area.getY());
    }

    writePng (composed, folder.getChildFile ("open-menu.png"));
    writePng (menu.createComponentSnapshot (menu.getLocalBounds(), true, 2.0f), folder.getChildFile ("category-menu@2x.png"));
    writePng (list.createComponentSnapshot (list.getLocalBounds(), true, 2.0f), folder.getChildFile ("sub-menu@2x.png"));

    // Scroll the category list to its end to show the scroll bar and the clipped rows.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    menu.mouseWheelMove (TestSupport::mouseEventAt (menu, {}), wheel);
    writePng (menu.createComponentSnapshot (menu.getLocalBounds(), true, 2.0f), folder.getChildFile ("category-menu-scrolled@2x.png"));

    pumpMessages (juce::SystemStats::getEnvironmentVariable ("TAVORINE_LOOK_HOLD_MS", "0").getIntValue());
    field.closeMenu();
    pumpMessages (50);
    writePng (host.createComponentSnapshot ({ 280, 0, 220, 62 }, true, 2.0f), folder.getChildFile ("name-field@2x.png"));
}
