#pragma once

#include "presets/PopupScale.h"
#include "presets/PresetBrowserModel.h"
#include "presets/PresetSubMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class FavoritesManager;

// The first level of the preset popup: a borderless desktop window with a "CATEGORIES" header
// and one row per category. Opening a row fills the sub-menu and places it beside the row as a
// second desktop window. A pick in the sub-menu is handed on as the preset's id; this menu loads
// nothing itself.
class ModernPresetMenu : public juce::Component,
                         private juce::ScrollBar::Listener
{
public:
    using Category = PresetCategory;

    ModernPresetMenu();
    ~ModernPresetMenu() override;

    void setOnPresetSelected (std::function<void (int)> callback);
    void setCategories (const std::vector<Category>& items, int id);
    void autoExpandCurrentCategory();

    // Puts new rows into the open menu (after a favourite changed) without resetting hover,
    // keyboard selection or scrolling, and fits the window to the new row count.
    void replaceCategories (const std::vector<Category>& items, int id);
    void showSubMenu (int row);
    void hideSubMenu();

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;

    // The category row under a local y, -1 for the header, the empty space and anything else.
    int rowAt (int y) const;
    juce::Rectangle<int> rowBounds (int row) const;
    int getContentWidth() const;
    int getScrollOffset() const { return scrollOffset; }
    int getSelectedIndex() const { return selectedIndex; }
    bool isScrollBarVisible() const { return scrollBar.isVisible(); }

    // Drawn, with the sub-menu, at the scale of the plug-in window it opens over (PopupScale);
    // the owner sets it while both are off the desktop.
    void setWindowScale (float scale);
    float getWindowScale() const { return windowScale; }
    float getDesktopScaleFactor() const override { return PopupScale::desktopScaleFor (windowScale); }

    std::function<void()> onCloseRequested;
    std::unique_ptr<PresetSubMenu> subMenu;
    std::vector<Category> categories;
    int selectedId = -1;
    int hoveredIndex = -1;
    int expandedIndex = -1;
    FavoritesManager* favoritesManager = nullptr;

    static constexpr int width = 270;
    static constexpr int headerHeight = 36;
    static constexpr int rowHeight = 38;
    static constexpr int listMargin = 7;
    static constexpr int maxHeight = 350;

    static constexpr int heightFor (int categoryCount)
    {
        return std::min (maxHeight, 2 * listMargin + headerHeight + categoryCount * rowHeight);
    }

private:
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;

    bool isRow (int row) const { return row >= 0 && row < (int) categories.size(); }
    bool hasEntries (int row) const { return isRow (row) && categories[(size_t) row].numEntries() > 0; }
    int visibleRowsHeight() const { return getHeight() - headerHeight; }
    void positionSubMenu (int row);
    void scrollRowIntoView (int row);
    void updateScrollBar();
    void goBackFromSubMenu();
    void paintRow (juce::Graphics& g, const Category& category, int row, int y, int contentWidth, int highlighted) const;

    int selectedIndex = -1;
    juce::Font font;
    bool ignoreNextMouseMove = false;
    juce::ScrollBar scrollBar { true };
    int scrollOffset = 0;
    float windowScale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModernPresetMenu)
};
