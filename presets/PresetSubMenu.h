#pragma once

#include "presets/PopupScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The second level of the preset popup: a borderless desktop window listing the presets of one
// category, each row with a favourite heart, the current preset marked in orange. It reports what
// the user chose and changes nothing itself; its owner fills, places, shows and hides it.
class PresetSubMenu : public juce::Component,
                      private juce::Timer,
                      private juce::ScrollBar::Listener
{
public:
    struct MenuItem
    {
        juce::String name;
        int id = -1;
        bool isCurrent = false;
        juce::File file;
        bool isFavorite = false;
    };

    PresetSubMenu();
    ~PresetSubMenu() override;

    void setItems (const std::vector<MenuItem>& newItems);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;

    // The row under a local y, -1 for none. The top margin counts as row 0 because the division
    // truncates toward zero.
    int rowAt (int y) const;
    juce::Rectangle<float> heartBox (int row) const;
    int getContentWidth() const;

    const std::vector<MenuItem>& getItems() const { return items; }
    int getHoveredIndex() const { return hoveredIndex; }
    int getSelectedIndex() const { return selectedIndex; }
    int getScrollOffset() const { return scrollOffset; }
    bool isScrollBarVisible() const { return scrollBar.isVisible(); }

    // Drawn at the scale of the plug-in window it opens over (PopupScale); the owner sets it
    // while the sub-menu is off the desktop.
    void setWindowScale (float scale) { windowScale = scale; }
    float getWindowScale() const { return windowScale; }
    float getDesktopScaleFactor() const override { return PopupScale::desktopScaleFor (windowScale); }

    std::function<void (int)> onItemSelected;
    std::function<void()> onBackRequested;
    std::function<void()> onCloseRequested;
    std::function<void (const juce::File&)> onHeartClicked;

    static constexpr int width = 270;
    static constexpr int rowHeight = 32;
    static constexpr int listMargin = 7;
    static constexpr int maxHeight = 300;

private:
    void timerCallback() override;
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;

    void updateScrollBar();
    void scrollRowIntoView (int row);
    bool isRow (int row) const { return row >= 0 && row < (int) items.size(); }
    void followPointerAfterFilling();
    void paintRow (juce::Graphics& g, const MenuItem& item, int row, int y, int contentWidth, int highlighted) const;

    std::vector<MenuItem> items;
    int hoveredIndex = -1;
    int selectedIndex = -1;
    int hoverTicks = 0;
    int hoveredHeartIndex = -1;
    juce::Font font;
    juce::ScrollBar scrollBar { true };
    int scrollOffset = 0;
    int contentHeight = 0;
    float windowScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSubMenu)
};
