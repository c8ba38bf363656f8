#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The top bar's small clickable pictures. None is a juce::Button: each tracks hover itself and
// reports a click (press, then release inside) through onClick.
class IconClickable : public juce::Component, public juce::SettableTooltipClient
{
public:
    ~IconClickable() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    std::function<void()> onClick;

protected:
    enum class WhileDisabled { ignoreClicks, reactToClicks };
    explicit IconClickable (WhileDisabled);

    bool isHovered() const noexcept { return hover; }

private:
    const WhileDisabled whileDisabled;
    bool hover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconClickable)
};

// Reacts even while disabled.
class HeartFavButton : public IconClickable
{
public:
    HeartFavButton();
    ~HeartFavButton() override;

    void paint (juce::Graphics&) override;

    // Owner-driven: true while the current preset is a favourite; repaint after changing it.
    bool favorite = false;

private:
    juce::Path heartPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeartFavButton)
};

// Reacts even while disabled.
class HVLogoButton : public IconClickable
{
public:
    HVLogoButton();
    ~HVLogoButton() override;

    void paint (juce::Graphics&) override;

private:
    juce::Image logoImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVLogoButton)
};

// Undo and redo: a white arrow in a ring, grey and inert while disabled. The owner switches
// them with setEnabled and repaints them.
class ArrowIconButton : public IconClickable
{
public:
    ~ArrowIconButton() override;

    void paint (juce::Graphics&) override;

protected:
    explicit ArrowIconButton (const char* svgText);

private:
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowIconButton)
};

class UndoIconButton : public ArrowIconButton
{
public:
    UndoIconButton();
};

class RedoIconButton : public ArrowIconButton
{
public:
    RedoIconButton();
};

namespace IconArt
{
// The two icons as SVG documents (512-unit view box, black arrow and ring).
extern const char* const undoSvg;
extern const char* const redoSvg;
} // namespace IconArt
