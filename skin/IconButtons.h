#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The top bar's small clickable pictures. None is a juce::Button: each tracks hover itself and
// reports a click (press, then release inside) through onClick.

class HeartFavButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    HeartFavButton();
    ~HeartFavButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Reacts even while disabled.
    std::function<void()> onClick;
    // Owner-driven: true while the current preset is a favourite; repaint after changing it.
    bool favorite = false;

private:
    bool hover = false;
    juce::Path heartPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeartFavButton)
};

class HVLogoButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    HVLogoButton();
    ~HVLogoButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Reacts even while disabled.
    std::function<void()> onClick;

private:
    bool hover = false;
    juce::Image logoImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVLogoButton)
};

// Undo and redo: a white arrow in a ring, grey and inert while disabled. The owner switches
// them with setEnabled and repaints them.
class UndoIconButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    UndoIconButton();
    ~UndoIconButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;

private:
    bool hover = false;
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoIconButton)
};

class RedoIconButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    RedoIconButton();
    ~RedoIconButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;

private:
    bool hover = false;
    std::unique_ptr<juce::Drawable> icon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RedoIconButton)
};

namespace IconArt
{
// The two icons as SVG documents (512-unit view box, black arrow and ring).
extern const char* const undoSvg;
extern const char* const redoSvg;
} // namespace IconArt
