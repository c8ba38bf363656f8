/*
 * Draws and drives the first level of the preset popup: a header over a scrolling list of category
 * rows, plus one sub-menu window that opens beside a chosen row. setCategories or
 * replaceCategories load the rows and size the window. Mouse, wheel and arrow keys then move
 * hoveredIndex, selectedIndex and scrollOffset, which paint reads to highlight and place rows.
 * showSubMenu fills the sub-menu from a category's parallel name, id and file lists and places it
 * on screen next to the row, with expandedIndex recording that row until the sub-menu hides. Picks
 * and close requests leave through callbacks, guarded by SafePointer because they may destroy this
 * menu.
 */
#include "presets/ModernPresetMenu.h"

#include "presets/FavoritesManager.h"
#include "presets/PopupKeyboard.h"
#include "presets/PresetBrowserStyle.h"

namespace
{
// Pixels scrolled per unit of wheel deltaY; a delta of 0.5 moves the list 25 pixels.
constexpr float wheelStepPixels = 50.0f;
// Horizontal gap in pixels between this menu's right edge and the sub-menu window.
constexpr int subMenuGap = 5;
} // namespace

ModernPresetMenu::ModernPresetMenu()
    : font (PresetBrowserStyle::defaultSansSerifFont())
{
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);

    // Created once and kept for the menu's life; positionSubMenu puts it on the desktop only when
    // shown, so it is a separate window rather than a child component.
    subMenu = std::make_unique<PresetSubMenu>();

    addAndMakeVisible (scrollBar);
    scrollBar.addListener (this);
    PresetBrowserStyle::styleScrollBar (scrollBar);

    // Back returns keyboard control to this list; close is forwarded to the owner, with
    // onCloseRequested read at call time so a handler assigned later is still used.
    subMenu->onBackRequested = [this] { goBackFromSubMenu(); };
    subMenu->onCloseRequested = [this]
    {
        // Calls a copy, so the handler stays alive even if running it reassigns onCloseRequested
        // or destroys this menu.
        if (auto handler = onCloseRequested)
            handler();
    };
}

ModernPresetMenu::~ModernPresetMenu()
{
    // Takes a still-visible sub-menu window off the desktop before this menu is torn down.
    hideSubMenu();
    scrollBar.removeListener (this);
}

void ModernPresetMenu::setOnPresetSelected (std::function<void (int)> callback)
{
    subMenu->onItemSelected = [safeThis = juce::Component::SafePointer<ModernPresetMenu> (this), callback] (int id)
    {
        // The callback may close or even destroy this menu; only a menu that still exists is
        // asked to hide and close.
        if (callback != nullptr)
            callback (id);

        if (safeThis == nullptr)
            return;

        safeThis->hideSubMenu();

        if (safeThis == nullptr)
            return;

        if (auto handler = safeThis->onCloseRequested)
            handler();
    };
}

void ModernPresetMenu::setCategories (const std::vector<Category>& items, int id)
{
    // Skips the copy when the caller passes this menu's own vector.
    if (&items != &categories)
        categories = items;

    selectedId = id;
    // Height follows the row count but is capped by heightFor: 3 categories give 14 + 36 + 114 =
    // 164 pixels, while 9 would give 392 and are held at 350, so the list scrolls.
    setSize (width, heightFor ((int) categories.size()));

    // A fresh list starts with nothing hovered, selected or expanded and scrolled to the top;
    // updateScrollBar then decides whether a bar is needed.
    hoveredIndex = -1;
    selectedIndex = -1;
    expandedIndex = -1;
    scrollOffset = 0;

    updateScrollBar();
    repaint();
}

void ModernPresetMenu::replaceCategories (const std::vector<Category>& items, int id)
{
    if (&items != &categories)
        categories = items;

    selectedId = id;

    // Indices that still name a row survive the swap; ones past the new end drop to -1, so later
    // indexing stays in bounds.
    for (auto* index : { &hoveredIndex, &selectedIndex, &expandedIndex })
        if (! isRow (*index))
            *index = -1;

    setSize (width, heightFor ((int) categories.size()));
    updateScrollBar();
    // Clamps the old offset to the new content: 10 rows (380 pixels) in a 314-pixel list area
    // allow at most 66; when all rows fit, the limit is 0.
    scrollOffset = juce::jlimit (0, juce::jmax (0, (int) categories.size() * rowHeight - visibleRowsHeight()), scrollOffset);
    repaint();
}

// Finds the first category holding selectedId, selects and scrolls to its row, and queues the
// sub-menu's opening; the queued call acts only if the menu is visible by then, so callers may
// still be putting it on the desktop.
void ModernPresetMenu::autoExpandCurrentCategory()
{
    for (size_t row = 0; row < categories.size(); ++row)
    {
        const auto& category = categories[row];

        for (int i = 0; i < category.numEntries(); ++i)
        {
            if (category.entryIds[(size_t) i] != selectedId)
                continue;

            selectedIndex = (int) row;
            hoveredIndex = -1;
            scrollRowIntoView ((int) row);

            juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<ModernPresetMenu> (this), r = (int) row]
            {
                if (safeThis == nullptr || ! safeThis->isVisible())
                    return;

                safeThis->showSubMenu (r);

                // showSubMenu may leave the sub-menu hidden when this menu is not yet showing, so
                // focus moves to it only if it actually appeared.
                if (safeThis != nullptr && safeThis->subMenu->isVisible())
                    safeThis->subMenu->grabKeyboardFocus();
            });

            repaint();
            // Only the first matching row is expanded; later categories holding the same id are
            // not searched.
            return;
        }
    }
}

void ModernPresetMenu::showSubMenu (int row)
{
    if (! isRow (row))
        return;

    // Switching rows hides the old sub-menu first; reopening the same row keeps its window and
    // just refills it.
    if (row != expandedIndex)
        hideSubMenu();

    expandedIndex = row;

    const auto& category = categories[(size_t) row];
    std::vector<PresetSubMenu::MenuItem> items;

    // Items are built index by index from entryNames, entryIds and entryFiles; the current preset
    // is marked by comparing ids with selectedId, and the heart state is read from
    // favoritesManager, false when none is set.
    for (int i = 0; i < category.numEntries(); ++i)
    {
        PresetSubMenu::MenuItem item;
        item.name = category.entryNames[i];
        item.id = category.entryIds[(size_t) i];
        item.isCurrent = item.id == selectedId;
        item.file = category.entryFiles[(size_t) i];
        item.isFavorite = favoritesManager != nullptr && favoritesManager->isFavorite (item.file);
        items.push_back (std::move (item));
    }

    subMenu->setItems (items);

    // Screen coordinates need this menu on screen; until then positioning is queued and dropped if
    // the menu has been hidden or another row expanded meanwhile.
    if (isShowing())
    {
        positionSubMenu (row);
        return;
    }

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<ModernPresetMenu> (this), row]
    {
        if (safeThis != nullptr && safeThis->isVisible() && safeThis->expandedIndex == row)
            safeThis->positionSubMenu (row);
    });
}

void ModernPresetMenu::setWindowScale (float scale)
{
    // The same scale goes to the sub-menu so its window lines up with this menu's rows.
    windowScale = scale;
    subMenu->setWindowScale (scale);
}

void ModernPresetMenu::positionSubMenu (int row)
{
    if (! isRow (row) || subMenu == nullptr)
        return;

    // Row rectangle in screen space: row 2 with scrollOffset 10 starts 36 + 76 - 10 = 102 local
    // pixels down.
    const auto rowOnScreen = localAreaToGlobal (juce::Rectangle<float> (0.0f, (float) (headerHeight + row * rowHeight - scrollOffset),
                                                                        (float) getWidth(), (float) rowHeight));

    // Added on first show and again after each hideSubMenu removed it from the desktop.
    if (! subMenu->isOnDesktop())
        subMenu->addToDesktop (juce::ComponentPeer::windowIsTemporary, nullptr);

    subMenu->setVisible (true);
    // Places the sub-menu's top-left subMenuGap pixels right of the row's top-right corner and
    // listMargin pixels higher, converted through PopupScale for windowScale.
    subMenu->setTopLeftPosition (PopupScale::topLeftFor (rowOnScreen.getTopRight(), { subMenuGap, -listMargin }, windowScale));
    subMenu->toFront (false);
    subMenu->setAlwaysOnTop (true);
    // Repaints so the expanded row gets its accent bar.
    repaint();
}

void ModernPresetMenu::hideSubMenu()
{
    if (subMenu != nullptr && subMenu->isVisible())
    {
        subMenu->setVisible (false);
        subMenu->removeFromDesktop();
    }

    // Cleared even when the sub-menu was already hidden, so callers can rely on -1 afterwards.
    expandedIndex = -1;
    repaint();
}

// Unlike hideSubMenu, keeps the row that was open as the keyboard selection and takes focus back,
// so arrow keys continue from that row.
void ModernPresetMenu::goBackFromSubMenu()
{
    const auto row = expandedIndex;

    if (subMenu->isVisible())
    {
        subMenu->setVisible (false);
        subMenu->removeFromDesktop();
    }

    expandedIndex = -1;
    repaint();
    grabKeyboardFocus();

    if (row >= 0)
    {
        selectedIndex = row;
        hoveredIndex = -1;
        // The next mouseMove would replace the selection with whatever row lies under the pointer;
        // skipping one keeps the restored selection.
        ignoreNextMouseMove = true;
        repaint();
    }
}

int ModernPresetMenu::rowAt (int y) const
{
    if (y < headerHeight)
        return -1;

    // Example: y = 100 with scrollOffset 20 gives (100 - 36 + 20) / 38 = 2; points below the last
    // row give an index past the end and return -1.
    const auto row = (y - headerHeight + scrollOffset) / rowHeight;
    return isRow (row) ? row : -1;
}

juce::Rectangle<int> ModernPresetMenu::rowBounds (int row) const
{
    return { 0, headerHeight + row * rowHeight - scrollOffset, getWidth(), rowHeight };
}

int ModernPresetMenu::getContentWidth() const
{
    // Width left for row content: 10 pixels are kept free while the scroll bar shows, so a
    // 270-wide menu draws rows 260 wide.
    return juce::jmax (0, getWidth() - (scrollBar.isVisible() ? 10 : 0));
}

void ModernPresetMenu::mouseMove (const juce::MouseEvent& event)
{
    if (ignoreNextMouseMove)
    {
        ignoreNextMouseMove = false;
        return;
    }

    const auto row = rowAt (event.y);

    // A hover change drops the keyboard selection, so mouse and keys never highlight two rows at
    // once.
    if (row != hoveredIndex)
    {
        hoveredIndex = row;
        selectedIndex = -1;
        repaint();
    }
}

void ModernPresetMenu::mouseEnter (const juce::MouseEvent& event)
{
    // Entering over a row behaves like a move; entering over the header leaves the state as it
    // was.
    if (const auto row = rowAt (event.y); row >= 0)
    {
        hoveredIndex = row;
        selectedIndex = -1;
        repaint();
    }
}

void ModernPresetMenu::mouseExit (const juce::MouseEvent&)
{
    hoveredIndex = -1;

    // A keyboard selection still decides the highlight, so only a hover-only highlight needs
    // redrawing.
    if (selectedIndex < 0)
        repaint();
}

void ModernPresetMenu::mouseDown (const juce::MouseEvent& event)
{
    const auto row = rowAt (event.y);

    if (row >= 0)
    {
        // A row with no entries ignores the click; clicks on the header or below the rows close
        // the whole popup.
        if (hasEntries (row))
            showSubMenu (row);

        return;
    }

    hideSubMenu();

    if (auto handler = onCloseRequested)
        handler();
}

void ModernPresetMenu::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const auto total = (int) categories.size() * rowHeight;

    if (total <= visibleRowsHeight())
        return;

    // Wheel down gives a negative deltaY and a larger offset: deltaY -0.2 moves 10 pixels; the
    // result is clamped to 0 through total minus visible height.
    const auto wanted = juce::jlimit (0.0f, (float) (total - visibleRowsHeight()), (float) scrollOffset - wheelStepPixels * wheel.deltaY);

    if (! juce::exactlyEqual (wanted, (float) scrollOffset))
    {
        scrollOffset = juce::roundToInt (wanted);
        // The async notification later calls scrollBarMoved with the same value, which only sets
        // the offset again.
        scrollBar.setCurrentRangeStart (scrollOffset, juce::sendNotificationAsync);
        repaint();
    }
}

void ModernPresetMenu::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar == &scrollBar)
    {
        scrollOffset = juce::roundToInt (newRangeStart);
        repaint();
    }
}

bool ModernPresetMenu::keyPressed (const juce::KeyPress& key)
{
    const auto count = (int) categories.size();

    const auto up = key == juce::KeyPress (juce::KeyPress::upKey);
    if (up || key == juce::KeyPress (juce::KeyPress::downKey))
    {
        // The step uses both the keyboard selection and the hover row; selectedIndex takes its row
        // even when moved is false, and only a real move clears hover, scrolls and repaints.
        const auto step = PopupKeyboard::stepRowSelection (selectedIndex, hoveredIndex, count, up);
        selectedIndex = step.row;

        if (step.moved)
        {
            hoveredIndex = -1;
            scrollRowIntoView (selectedIndex);
            repaint();
        }

        return true;
    }

    if (key == juce::KeyPress (juce::KeyPress::rightKey))
    {
        // Right opens the highlighted row, keyboard selection first, then hover; a row that is
        // already open is left alone.
        const auto row = selectedIndex >= 0 ? selectedIndex : hoveredIndex;

        if (hasEntries (row) && row != expandedIndex)
        {
            showSubMenu (row);

            if (subMenu->isVisible())
                subMenu->grabKeyboardFocus();
        }

        return true;
    }

    // Left is consumed at this top level, where there is nothing to go back to.
    if (key == juce::KeyPress (juce::KeyPress::leftKey))
        return true;

    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        hideSubMenu();

        if (auto handler = onCloseRequested)
            handler();

        return true;
    }

    // Returning false lets JUCE offer other keys elsewhere.
    return false;
}

void ModernPresetMenu::focusGained (FocusChangeType)
{
    // Focus with nothing selected highlights the first row, giving arrow keys a starting point.
    if (selectedIndex < 0 && ! categories.empty())
    {
        hoveredIndex = -1;
        selectedIndex = 0;
    }

    repaint();
}

void ModernPresetMenu::focusLost (FocusChangeType)
{
    repaint();
}

void ModernPresetMenu::resized()
{
    updateScrollBar();
}

void ModernPresetMenu::scrollRowIntoView (int row)
{
    if (! isRow (row))
        return;

    const auto top = row * rowHeight;
    const auto before = scrollOffset;

    // Scrolls only as far as needed: a row above the view aligns to the top, one below aligns to
    // the bottom. With 314 visible pixels and offset 0, row 8 (top 304) gives 304 + 38 - 314 = 28.
    if (top - scrollOffset < 0)
        scrollOffset = top;
    else if (top - scrollOffset + rowHeight > visibleRowsHeight())
        scrollOffset += top - scrollOffset + rowHeight - visibleRowsHeight();

    if (scrollOffset != before)
    {
        scrollBar.setCurrentRangeStart (scrollOffset, juce::sendNotificationAsync);
        repaint();
    }
}

void ModernPresetMenu::updateScrollBar()
{
    const auto total = (int) categories.size() * rowHeight;
    const auto visible = visibleRowsHeight();

    // When every row fits, the bar hides and the offset returns to 0.
    if (total <= visible)
    {
        scrollBar.setVisible (false);
        scrollOffset = 0;
        return;
    }

    scrollBar.setVisible (true);
    // A 12-pixel bar down the right edge, starting 5 pixels below the header and 10 pixels shorter
    // than the list area, with height never below 0.
    scrollBar.setBounds (getWidth() - 12, headerHeight + 5, 12, visible > 10 ? visible - 10 : 0);
    scrollBar.setRangeLimits (0.0, (double) total, juce::sendNotificationAsync);
    // The range is in pixels: the thumb spans the visible height out of the total row height,
    // starting at scrollOffset.
    scrollBar.setCurrentRange ((double) scrollOffset, (double) visible, juce::sendNotificationAsync);
}

void ModernPresetMenu::paint (juce::Graphics& g)
{
    using namespace PresetBrowserStyle;

    const auto w = getWidth();
    const auto h = getHeight();
    const auto contentWidth = getContentWidth();
    constexpr float corner = 8.0f;

    // Painted back to front: shadow, rounded body, grain over the content width, header band with
    // its divider, icon and title, then the clipped rows.
    paintShadow (g, getLocalBounds().toFloat(), 20, 1.0f, corner);

    g.setColour (juce::Colour (0xff1f1f1f));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), corner);

    paintGrain (g, 42, 300, (float) contentWidth, (float) h, 1.0f, 0.09f);

    const auto hh = juce::jmin (headerHeight, h);
    g.setColour (juce::Colour (0xff151515));
    g.fillRect (0, 0, w, hh);

    if (hh > 0)
    {
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.fillRect (0, hh - 1, w, 1);
    }

    g.setColour (juce::Colours::white.withAlpha (0.7f));
    // A 3x3 grid of dots from 12 to 24 pixels down, centred on the 36-pixel header.
    const auto iconTop = (float) (headerHeight / 2 - 6);

    for (const auto x : { 15.0f, 19.5f, 24.0f })
        for (const auto y : { iconTop, iconTop + 4.5f, iconTop + 9.0f })
            g.fillRoundedRectangle (x, y, 3.0f, 3.0f, 1.0f);

    g.setFont (font.withHeight (16.0f).withStyle (juce::Font::bold));
    g.setColour (juce::Colours::white);
    g.drawText ("CATEGORIES", 35, 0, juce::jmax (w - 35, 0), hh - 1, juce::Justification::left, true);

    juce::Graphics::ScopedSaveState clipped (g);
    // Rows are clipped below the header and left of the scroll bar, so a partly scrolled row never
    // draws over either.
    g.reduceClipRegion (0, headerHeight, contentWidth, juce::jmax (h - headerHeight, 0));

    const auto highlighted = selectedIndex >= 0 ? selectedIndex : hoveredIndex;
    auto y = headerHeight - scrollOffset;

    // y tracks each row's top; rows wholly above or below the window are skipped.
    for (size_t row = 0; row < categories.size(); ++row, y += rowHeight)
    {
        if (y > h || y + rowHeight < 0)
            continue;

        paintRow (g, categories[row], (int) row, y, contentWidth, highlighted);
    }
}

// Draws one row: a gradient and, for the expanded row, an accent bar; a heart for the favourites
// category or a folder icon otherwise; the name; and, for non-empty categories, an entry count and
// a chevron.
void ModernPresetMenu::paintRow (juce::Graphics& g, const Category& category, int row, int y, int contentWidth, int highlighted) const
{
    using namespace PresetBrowserStyle;

    auto rowArea = juce::Rectangle<int> (0, y, contentWidth, rowHeight);
    const auto cy = (float) (y + rowHeight / 2);
    const auto emphasised = row == highlighted || row == expandedIndex;

    if (emphasised)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2d2d2d), 0.0f, (float) y,
                                                 juce::Colour (0xff252525), (float) contentWidth, (float) y, false));
        g.fillRect (rowArea);

        if (row == expandedIndex)
        {
            g.setColour (accent);
            // rowArea loses its left 3 pixels here, so the text, count and divider on the expanded
            // row are measured from x = 3.
            g.fillRect (rowArea.removeFromLeft (juce::jmin (3, contentWidth)));
        }
    }

    if (category.name == PresetBrowserModel::favouritesCategoryName)
    {
        g.setColour (favouriteRed.withAlpha (emphasised ? 1.0f : 0.85f));
        g.fillPath (heartPath (25.0f, cy, 7.2f, 9.0f));
    }
    else
    {
        juce::Path folder;
        folder.addRoundedRectangle (18.0f, cy - 4.0f, 14.0f, 10.0f, 2.0f);
        folder.addRoundedRectangle (18.0f, cy - 6.0f, 5.6f, 4.0f, 2.0f);
        g.setColour (juce::Colours::white.withAlpha (emphasised ? 0.9f : 0.5f));
        g.fillPath (folder);
    }

    g.setFont (font.withHeight (15.0f).withStyle (juce::Font::plain).withExtraKerningFactor (0.05f));
    g.setColour (emphasised ? juce::Colours::white : juce::Colours::white.withAlpha (0.75f));
    auto textArea = juce::Rectangle<int> (rowArea.getX() + 42, y, juce::jmax (rowArea.getWidth() - 84, 0), rowHeight);
    // The name starts 42 pixels in and stays at least 50 pixels from the right edge, leaving room
    // for the count and chevron; a 260-wide row gets min(176, 210) = 176 pixels.
    textArea.setWidth (juce::jmin (textArea.getWidth(), contentWidth - 50));
    g.drawText (category.name, textArea, juce::Justification::centredLeft, true);

    if (const auto count = category.numEntries(); count > 0)
    {
        g.setColour (juce::Colours::white.withAlpha (0.4f));
        g.setFont (g.getCurrentFont().withHeight (13.0f));
        // The count sits in the rightmost 40 pixels shifted 20 to the left, ending just before the
        // chevron drawn at right - 23.
        const auto countArea = rowArea.removeFromRight (juce::jmin (40, rowArea.getWidth())).translated (-20, 0);
        g.drawText (juce::String (count), countArea, juce::Justification::centred, true);

        const auto right = (float) contentWidth;
        juce::Path chevron;
        chevron.startNewSubPath (right - 23.0f, cy - 3.0f);
        chevron.lineTo (right - 20.0f, cy);
        chevron.lineTo (right - 23.0f, cy + 3.0f);
        g.setColour (juce::Colours::white.withAlpha (emphasised ? 0.7f : 0.3f));
        g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // A faint divider between rows, none after the last.
    if (row < (int) categories.size() - 1)
    {
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.fillRect (rowArea.getX() + 15, y + rowHeight - 1, juce::jmax (rowArea.getWidth() - 30, 0), 1);
    }
}
