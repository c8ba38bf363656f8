#pragma once

#include "presets/DimmedOverlay2.h"
#include "presets/ModernPresetMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The preset name field of the toolbar. A click dims the plug-in window and opens the two-level
// preset menu as desktop windows below the field; a pick is handed to onPresetSelected as the
// preset's menu id. The owner writes the text and the menu model.
class ModernPresetSelector : public juce::Component,
                             private juce::Timer
{
public:
    ModernPresetSelector();
    ~ModernPresetSelector() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    // Safe to call when the menu is closed.
    void closeMenu();
    bool isMenuOpen() const;

    std::function<void (int)> onPresetSelected;
    std::function<void()> onMenuCreated;
    std::unique_ptr<ModernPresetMenu> menu;
    juce::String displayText { "Init" };
    std::vector<ModernPresetMenu::Category> categories;
    int selectedId = -1;

    // The overlay covers this component while the menu is open; none while it is null.
    juce::Component* overlayParent = nullptr;

    const DimmedOverlay2* getOverlay() const { return overlay.get(); }

private:
    void timerCallback() override;
    void showMenu();
    void retireOverlay();

    juce::Path arrowPath;
    juce::Font font { juce::FontOptions {} };
    std::unique_ptr<DimmedOverlay2> overlay;
    bool mouseWasDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetSelector)
};
