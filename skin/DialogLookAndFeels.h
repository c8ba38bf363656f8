#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The save and delete dialogs: a dark rounded panel with a grey outline and no icon. The
// dialog's text field and buttons take their colours from here.
class DarkAlertLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DarkAlertLookAndFeel();

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // The dialog's body: what drawAlertBox paints under the text, whatever the icon type.
    static void drawPanel (juce::Graphics&, juce::Rectangle<float> bounds);
};

// The window's tooltips: black, opening below and left of the mouse. The tip is measured at 20
// and drawn at 25, so longer tips are squeezed to fit their window.
class CustomLookAndFeelTT : public juce::LookAndFeel_V2
{
public:
    CustomLookAndFeelTT() = default;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
};
