/*
 * Shows the current preset name with a dropdown arrow and, on a click, opens a ModernPresetMenu as
 * a temporary desktop window just below itself, with a dimming overlay over overlayParent when one
 * is set. The menu is created once and kept; showMenu reloads it from categories and selectedId on
 * each opening, and closeMenu hides it and its sub-menu and takes both off the desktop. A timer
 * started with the menu polls the mouse and closes the menus on a new button press outside all of
 * them. The overlay is deleted at once, or after its own click event returns when that is still
 * running.
 */
#include "presets/ModernPresetSelector.h"

#include "presets/PopupScale.h"

namespace
{
// Interval of the outside-click poll in timerCallback.
constexpr int autoCloseMilliseconds = 50;
// Vertical gap between the field's bottom edge and the menu.
constexpr int menuGapBelowField = 5;
} // namespace

ModernPresetSelector::ModernPresetSelector()
{
    // A wide V, scaled into a 14 by 6 area at paint time.
    arrowPath.startNewSubPath (0.0f, 0.0f);
    arrowPath.lineTo (20.0f, 12.0f);
    arrowPath.lineTo (40.0f, 0.0f);
}

ModernPresetSelector::~ModernPresetSelector()
{
    // Stops the poll first, so no tick reaches a menu being torn down.
    stopTimer();
    closeMenu();
}

void ModernPresetSelector::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void ModernPresetSelector::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void ModernPresetSelector::mouseDown (const juce::MouseEvent&)
{
    showMenu();
}

void ModernPresetSelector::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (juce::Colour (0xff1e1e1e));
    g.fillRect (bounds);

    g.setFont (font.withHeight (14.0f));
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.drawText (displayText, bounds.withTrimmedLeft (8.0f).withTrimmedRight (24.0f), juce::Justification::centredLeft, true);

    const auto arrowArea = juce::Rectangle<float> ((float) (getWidth() - 22), (float) (getHeight() / 2 - 3), 14.0f, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.7f));
    g.strokePath (arrowPath,
                  juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt),
                  arrowPath.getTransformToScaleToFit (arrowArea, true));
}

bool ModernPresetSelector::isMenuOpen() const
{
    return menu != nullptr && menu->isVisible();
}

void ModernPresetSelector::showMenu()
{
    // The menus are drawn at the scale of the window they open over. A host may change it while
    // they are open; they then open afresh at the new one.
    const auto scale = PopupScale::of (overlayParent != nullptr ? *overlayParent : *getTopLevelComponent());

    // A menu already on the desktop at another scale is closed, so the addToDesktop branch below
    // applies the new scale.
    if (menu != nullptr && menu->isOnDesktop() && ! juce::exactlyEqual (menu->getWindowScale(), scale))
        closeMenu();

    if (overlayParent != nullptr)
    {
        // Any earlier overlay is retired before a new one covers the whole parent; a click on it
        // closes the menu.
        retireOverlay();
        overlay = std::make_unique<DimmedOverlay2>();
        overlay->setAlwaysOnTop (true);
        overlay->setBounds (overlayParent->getLocalBounds());
        overlay->onClick = [this] { closeMenu(); };
        overlayParent->addAndMakeVisible (*overlay);
        overlay->toFront (false);
    }

    // onMenuCreated runs once per menu instance, letting the owner wire extra handlers to it.
    if (menu == nullptr)
    {
        menu = std::make_unique<ModernPresetMenu>();
        menu->onCloseRequested = [this] { closeMenu(); };

        if (auto handler = onMenuCreated)
            handler();
    }

    menu->setOnPresetSelected ([safeThis = juce::Component::SafePointer<ModernPresetSelector> (this)] (int id)
    {
        if (safeThis == nullptr)
            return;

        // The owner may load a preset, refresh this field or even delete it.
        if (auto handler = safeThis->onPresetSelected)
            handler (id);

        if (safeThis != nullptr)
            safeThis->closeMenu();
    });

    menu->setCategories (categories, selectedId);
    // Must follow setCategories, which resets selection and expansion.
    menu->autoExpandCurrentCategory();

    if (! menu->isOnDesktop())
    {
        menu->setWindowScale (scale);
        menu->addToDesktop (juce::ComponentPeer::windowIsTemporary, nullptr);
    }

    menu->setVisible (true);
    // The top-left goes under the field's bottom-left corner, converted through the popup scale.
    menu->setTopLeftPosition (PopupScale::topLeftFor (localPointToGlobal (juce::Point<float> (0.0f, (float) getHeight())),
                                                      { 0, menuGapBelowField }, scale));

    menu->setAlwaysOnTop (true);
    menu->toFront (true);

    // Focus is taken on a later message-loop pass, once the window exists; with nothing hovered,
    // focusGained is called directly to select the first row.
    juce::MessageManager::callAsync ([safeMenu = juce::Component::SafePointer<ModernPresetMenu> (menu.get())]
    {
        if (safeMenu == nullptr || ! safeMenu->isVisible())
            return;

        safeMenu->grabKeyboardFocus();

        if (safeMenu == nullptr)
            return;

        safeMenu->updateMouseCursor();

        if (safeMenu->hoveredIndex < 0)
            safeMenu->focusGained (juce::Component::focusChangedDirectly);
    });

    startTimer (autoCloseMilliseconds);
}

void ModernPresetSelector::closeMenu()
{
    // Runs even when the menu is already closed, so neither the timer nor the overlay outlives a
    // close.
    stopTimer();
    retireOverlay();

    if (menu == nullptr || ! menu->isVisible())
        return;

    // The sub-menu is its own desktop window and comes down first; expandedIndex is cleared so a
    // reopen starts collapsed.
    if (menu->subMenu != nullptr && menu->subMenu->isVisible())
    {
        menu->subMenu->setVisible (false);
        menu->subMenu->removeFromDesktop();
    }

    menu->expandedIndex = -1;
    menu->repaint();

    menu->setVisible (false);
    menu->removeFromDesktop();
}

void ModernPresetSelector::retireOverlay()
{
    if (overlay == nullptr)
        return;

    overlay->onClick = nullptr;

    // Deleted at once: a call left queued would run plug-in code after the window (or the whole
    // plug-in) is gone.
    if (! overlay->isHandlingClick())
    {
        overlay.reset();
        return;
    }

    // Its own press is still running in it: it leaves the window now and is deleted once that
    // mouse event is over.
    overlay->setVisible (false);

    if (auto* parent = overlay->getParentComponent())
        parent->removeChildComponent (overlay.get());

    // The shared_ptr held by the queued lambda deletes the overlay when that lambda is destroyed
    // after running.
    juce::MessageManager::callAsync ([retired = std::shared_ptr<DimmedOverlay2> (overlay.release())] {});
}

void ModernPresetSelector::timerCallback()
{
    if (! isMenuOpen())
    {
        stopTimer();
        return;
    }

    const auto mouse = juce::Desktop::getMousePosition();
    // The field itself counts as inside, so the press on it that reopens the menu is not treated
    // as an outside click.
    const auto insideMenus = menu->getScreenBounds().contains (mouse)
                          || getScreenBounds().contains (mouse)
                          || (menu->subMenu->isVisible() && menu->subMenu->getScreenBounds().contains (mouse));

    const auto buttonDown = juce::Desktop::getInstance().getMainMouseSource().getCurrentModifiers().isAnyMouseButtonDown();

    // Only the change from up to down closes the menus, so a press that began inside and is
    // dragged out leaves them open.
    if (buttonDown && ! mouseWasDown && ! insideMenus)
        closeMenu();

    mouseWasDown = buttonDown;
}
