#include "presets/PresetSubMenu.h"

#include "presets/PopupKeyboard.h"
#include "presets/PresetBrowserStyle.h"

namespace
{
constexpr int hoverTimerMilliseconds = 20;
// The timer only tracks a pointer resting over a window that just opened; after this many ticks
// real mouse events have taken over.
constexpr int lastHoverTick = 15;
constexpr float wheelStepPixels = 50.0f;
constexpr int heartOffsetFromRight = 55;
constexpr int heartSize = 16;
} // namespace

PresetSubMenu::PresetSubMenu()
    : font (PresetBrowserStyle::defaultSansSerifFont().withExtraKerningFactor (0.08f))
{
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);

    addAndMakeVisible (scrollBar);
    scrollBar.addListener (this);
    PresetBrowserStyle::styleScrollBar (scrollBar);
}

PresetSubMenu::~PresetSubMenu()
{
    stopTimer();
    scrollBar.removeListener (this);
}

void PresetSubMenu::setItems (const std::vector<MenuItem>& newItems)
{
    if (&newItems != &items)
        items = newItems;

    contentHeight = (int) items.size() * rowHeight + 2 * listMargin;
    setSize (width, juce::jmin (maxHeight, contentHeight));

    scrollOffset = 0;
    updateScrollBar();

    hoveredIndex = -1;
    selectedIndex = -1;
    repaint();

    hoverTicks = 0;
    startTimer (hoverTimerMilliseconds);

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<PresetSubMenu> (this)]
    {
        if (safeThis != nullptr)
            safeThis->followPointerAfterFilling();
    });
}

int PresetSubMenu::getContentWidth() const
{
    return juce::jmax (0, getWidth() - (scrollBar.isVisible() ? 10 : 0));
}

int PresetSubMenu::rowAt (int y) const
{
    const auto row = (y + scrollOffset - listMargin) / rowHeight;
    return isRow (row) ? row : -1;
}

juce::Rectangle<float> PresetSubMenu::heartBox (int row) const
{
    const auto centreY = listMargin - scrollOffset + row * rowHeight + rowHeight / 2;
    return { (float) (getContentWidth() - heartOffsetFromRight), (float) (centreY - heartSize / 2), (float) heartSize, (float) heartSize };
}

void PresetSubMenu::mouseMove (const juce::MouseEvent& event)
{
    stopTimer();

    const auto row = rowAt (event.y);

    if (row < 0)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    const auto onHeart = heartBox (row).contains (event.position);
    setMouseCursor (onHeart ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    const auto heartRow = onHeart ? row : -1;

    if (row != hoveredIndex || heartRow != hoveredHeartIndex)
    {
        hoveredIndex = row;
        hoveredHeartIndex = heartRow;
        selectedIndex = -1;
        repaint();
    }
}

void PresetSubMenu::mouseExit (const juce::MouseEvent&)
{
    hoveredIndex = -1;
    hoveredHeartIndex = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);

    if (selectedIndex < 0)
        repaint();
}

void PresetSubMenu::mouseDown (const juce::MouseEvent& event)
{
    const auto row = rowAt (event.y);

    if (row < 0)
        return;

    // The handlers may refill this list or close (and delete) this window, so everything they
    // need is copied first and nothing of this object is touched afterwards unless it still exists.
    const auto item = items[(size_t) row];
    juce::Component::SafePointer<PresetSubMenu> safeThis (this);

    if (heartBox (row).contains (event.position))
    {
        if (auto handler = onHeartClicked; handler != nullptr && item.file.existsAsFile())
        {
            handler (item.file);

            if (safeThis != nullptr)
                safeThis->repaint();
        }

        return;
    }

    if (auto handler = onItemSelected)
        handler (item.id);
}

void PresetSubMenu::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (contentHeight <= getHeight())
        return;

    const auto limit = (float) (contentHeight - getHeight());
    const auto wanted = juce::jlimit (0.0f, limit, (float) scrollOffset - wheelStepPixels * wheel.deltaY);

    if (! juce::exactlyEqual (wanted, (float) scrollOffset))
    {
        scrollOffset = juce::roundToInt (wanted);
        scrollBar.setCurrentRangeStart (scrollOffset, juce::sendNotificationAsync);
        repaint();
    }
}

void PresetSubMenu::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar == &scrollBar)
    {
        scrollOffset = juce::roundToInt (newRangeStart);
        repaint();
    }
}

void PresetSubMenu::timerCallback()
{
    if (! hasKeyboardFocus (true))
    {
        const auto mouse = juce::Desktop::getMousePosition();

        if (getScreenBounds().contains (mouse))
        {
            const auto row = rowAt (getLocalPoint (nullptr, mouse).y);

            if (row >= 0 && row != hoveredIndex)
            {
                hoveredIndex = row;
                selectedIndex = -1;
                repaint();
            }
        }
        else if (hoveredIndex != -1)
        {
            hoveredIndex = -1;
            repaint();
        }
    }

    if (hoverTicks++ == lastHoverTick)
        stopTimer();
}

void PresetSubMenu::followPointerAfterFilling()
{
    if (! isVisible())
        return;

    const auto mouse = juce::Desktop::getMousePosition();

    if (getScreenBounds().contains (mouse))
    {
        const auto y = scrollOffset + getLocalPoint (nullptr, mouse).y;
        auto row = -1;

        if (y >= listMargin && y < contentHeight - listMargin && isRow ((y - listMargin) / rowHeight))
            row = (y - listMargin) / rowHeight;

        if (row != hoveredIndex)
        {
            hoveredIndex = row;
            repaint();
        }
    }

    const auto current = std::find_if (items.begin(), items.end(), [] (const MenuItem& item) { return item.isCurrent; });

    if (current != items.end())
    {
        const auto row = (int) std::distance (items.begin(), current);
        scrollRowIntoView (row);
        selectedIndex = row;
    }
}

void PresetSubMenu::scrollRowIntoView (int row)
{
    const auto top = row * rowHeight + listMargin;
    const auto before = scrollOffset;

    if (top - scrollOffset < 0)
        scrollOffset = top;
    else if (top - scrollOffset + rowHeight > getHeight())
        scrollOffset += top - scrollOffset + rowHeight - getHeight();

    if (scrollOffset != before)
    {
        updateScrollBar();
        repaint();
    }
}

void PresetSubMenu::resized()
{
    updateScrollBar();
}

void PresetSubMenu::updateScrollBar()
{
    if (contentHeight <= getHeight())
    {
        scrollBar.setVisible (false);
        scrollOffset = 0;
        return;
    }

    scrollBar.setVisible (true);
    scrollBar.setBounds (getWidth() - 12, 5, 12, juce::jmax (0, getHeight() - 10));
    scrollBar.setRangeLimits (0.0, (double) contentHeight, juce::sendNotificationAsync);
    scrollBar.setCurrentRange ((double) scrollOffset, (double) getHeight(), juce::sendNotificationAsync);
}

bool PresetSubMenu::keyPressed (const juce::KeyPress& key)
{
    const auto count = (int) items.size();

    const auto up = key == juce::KeyPress (juce::KeyPress::upKey);
    if (up || key == juce::KeyPress (juce::KeyPress::downKey))
    {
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

    if (key == juce::KeyPress (juce::KeyPress::leftKey))
    {
        if (auto handler = onBackRequested)
            handler();

        return true;
    }

    const auto isRight = key == juce::KeyPress (juce::KeyPress::rightKey);

    if (key == juce::KeyPress (juce::KeyPress::returnKey) || isRight)
    {
        const auto row = selectedIndex >= 0 ? selectedIndex : hoveredIndex;

        if (isRow (row) && ! (isRight && items[(size_t) row].isCurrent))
        {
            juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<PresetSubMenu> (this), id = items[(size_t) row].id]
            {
                if (safeThis == nullptr)
                    return;

                if (auto handler = safeThis->onItemSelected)
                    handler (id);
            });
        }

        return true;
    }

    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        if (auto handler = onCloseRequested)
            handler();

        return true;
    }

    return false;
}

void PresetSubMenu::focusGained (FocusChangeType)
{
    if (hoveredIndex >= 0)
    {
        selectedIndex = hoveredIndex;
        hoveredIndex = -1;
    }
    else if (selectedIndex < 0 && ! items.empty())
    {
        const auto current = std::find_if (items.begin(), items.end(), [] (const MenuItem& item) { return item.isCurrent; });
        selectedIndex = current != items.end() ? (int) std::distance (items.begin(), current) : 0;
    }

    repaint();
}

void PresetSubMenu::focusLost (FocusChangeType)
{
    repaint();
}

void PresetSubMenu::paint (juce::Graphics& g)
{
    using namespace PresetBrowserStyle;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto contentWidth = getContentWidth();
    const auto cw = (float) contentWidth;
    constexpr float corner = 6.0f;

    paintShadow (g, getLocalBounds().toFloat(), 15, 0.5f, corner);

    g.setColour (juce::Colour (0xff4d4d4d));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), corner);

    paintGrain (g, 24, 200, cw, h, 0.8f, 0.025f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1a1a).withAlpha (0.2f), cw / 2.0f, 0.0f,
                                             juce::Colour (0xff0f0f0f).withAlpha (0.4f), cw / 2.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, cw, h, corner);

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, cw - 1.0f), juce::jmax (0.0f, h - 1.0f), corner, 1.0f);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (0, 0, contentWidth, getHeight());

        const auto highlighted = selectedIndex >= 0 ? selectedIndex : hoveredIndex;
        auto y = listMargin - scrollOffset;

        for (size_t i = 0; i < items.size(); ++i, y += rowHeight)
        {
            if (y + rowHeight < 0 || y > getHeight())
                continue;

            paintRow (g, items[i], (int) i, y, contentWidth, highlighted);
        }
    }

    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawHorizontalLine (1, 0.0f, w);
}

void PresetSubMenu::paintRow (juce::Graphics& g, const MenuItem& item, int row, int y, int contentWidth, int highlighted) const
{
    using namespace PresetBrowserStyle;

    const auto isHighlighted = row == highlighted;
    const auto cy = (float) (y + rowHeight / 2);
    auto rowArea = juce::Rectangle<int> (0, y, contentWidth, rowHeight);

    if (isHighlighted)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2d2d2d), 0.0f, (float) y,
                                                 juce::Colour (0xff262626), (float) contentWidth, (float) y, false));
        g.fillRect (rowArea);
        g.setColour (accent.withAlpha (0.6f));
        g.fillRect (rowArea.removeFromLeft (juce::jmin (2, contentWidth)));
    }
    else if (item.isCurrent)
    {
        g.setColour (juce::Colour (0xff1f1f1f));
        g.fillRect (rowArea);
    }

    if (item.isCurrent)
    {
        g.setColour (accent);
        g.fillRect (0, y, 3, rowHeight);
    }

    const auto iconTop = cy - 6.0f;
    g.setColour (juce::Colours::white.withAlpha (isHighlighted || item.isCurrent ? 0.7f : 0.4f));
    juce::Path icon;
    icon.addRoundedRectangle (12.0f, iconTop, 12.0f, 12.0f, 2.0f);
    g.strokePath (icon, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.fillEllipse (16.5f, iconTop + 4.5f, 3.0f, 3.0f);

    g.setFont (font.withHeight (14.0f).withStyle (juce::Font::plain));
    g.setColour (item.isCurrent ? juce::Colours::white
                                : juce::Colours::white.withAlpha (isHighlighted ? 0.9f : 0.65f));
    auto textArea = juce::Rectangle<int> (rowArea.getX() + 35, y, juce::jmax (rowArea.getWidth() - 70, 0), rowHeight);
    textArea.setWidth (juce::jmin (textArea.getWidth(), contentWidth - 110));
    g.drawText (item.name, textArea, juce::Justification::centredLeft, true);

    const auto heart = heartPath ((float) (contentWidth - 47), cy, 6.4f, 7.2f);
    const auto heartHovered = row == hoveredHeartIndex;

    if (item.isFavorite)
    {
        g.setColour (favouriteRed.withAlpha (heartHovered ? 1.0f : 0.85f));
        g.fillPath (heart);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha (heartHovered ? 0.7f : 0.4f));
        g.strokePath (heart, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    if (item.isCurrent)
    {
        const auto markStrip = rowArea.removeFromRight (juce::jmin (35, rowArea.getWidth()));
        const auto ex = (float) (markStrip.getX() + markStrip.getWidth() / 2 - 8);
        const auto ey = cy - 8.0f;
        g.setColour (accent);
        g.fillEllipse (ex, ey, 16.0f, 16.0f);

        juce::Path tick;
        tick.startNewSubPath (ex + 4.0f, ey + 8.0f);
        tick.lineTo (ex + 7.0f, ey + 10.0f);
        tick.lineTo (ex + 12.0f, ey + 5.0f);
        g.setColour (juce::Colour (0xff121212));
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (row < (int) items.size() - 1)
    {
        g.setColour (juce::Colours::white.withAlpha (0.03f));
        g.drawHorizontalLine ((int) ((float) (y + rowHeight) - 0.5f), 15.0f, (float) (contentWidth - 15));
    }
}
