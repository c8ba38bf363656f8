#pragma once

#include "editor/EditorLayout.h"
#include "editor/EditorSettings.h"
#include "editor/PictureLoader.h"
#include "editor/MorvaneAudioProcessorEditor.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/ParameterIds.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace juce
{
// Sizes and points read as such in test failures.
inline void PrintTo (const Point<int>& point, std::ostream* out)
{
    *out << point.toString();
}
} // namespace juce

// The one way into the window for its tests: its controls as the user sees them, its history
// and settings, and the operations its controls run.
class EditorTestAccess
{
public:
    explicit EditorTestAccess (MorvaneAudioProcessorEditor& editorToReach) : editor (editorToReach) {}

    struct Controls
    {
        juce::Slider& bias;
        juce::Slider& comp;
        juce::Slider& crosstalk;
        juce::Slider& lowPass;
        juce::Slider& highPass;
        juce::Slider& inputGain;
        juce::Slider& outputGain;
        Retrotogglebutton* types[6];
        Retrotogglebutton& speed;
        Retrotogglebutton& gainLock;
        Retrotogglebutton& power;
        juce::ComboBox& oversampling;
        juce::TextButton& bypass;
        juce::TextButton& save;
        juce::TextButton& remove;
        juce::TextButton& previous;
        juce::TextButton& next;
        juce::TextButton& slotA;
        juce::TextButton& slotB;
        juce::TextButton& info;
        juce::Label& statusLine;
        HeartFavButton& heart;
        HVLogoButton& logo;
        UndoIconButton& undo;
        RedoIconButton& redo;
        TopBarMeter& topBarMeter;
        // Where the needle meters sit; they show once their strips are decoded.
        juce::Component& vuMeter;
        ModernPresetSelectorWrapper& presetBrowser;
    };

    Controls controls()
    {
        auto& e = editor;
        return { e.knobs[0].slider, e.knobs[1].slider, e.knobs[2].slider, e.knobs[3].slider, e.knobs[4].slider,
                 e.knobs[5].slider, e.knobs[6].slider,
                 { &e.typeAButton, &e.typeBButton, &e.typeCButton, &e.typeDButton, &e.typeEButton, &e.typeFButton },
                 e.speedButton, e.gainlockButton, e.powerButton, e.oversamplingBox, e.bypassButton, e.saveButton,
                 e.deleteButton, e.prevButton, e.nextButton, e.buttonA, e.buttonB, e.infoButton, e.statusLabel,
                 e.heartButton, e.logoButton, e.undoButton, e.redoButton, e.topBarMeter, e.vuMeterArea, *e.presetBrowser };
    }

    const StateHistory& getHistory() const noexcept { return editor.history; }
    juce::PropertiesFile* getSettings() { return editor.appProperties.getCommonSettings (true); }
    bool isShowingBypassVeil() const noexcept { return editor.bypassed; }
    bool areHelpTextsEnabled() const noexcept { return editor.tooltipsEnabled; }
    AboutDialog* getAboutDialog() const noexcept { return editor.aboutDialog.get(); }
    DimmingOverlay* getAboutOverlay() const noexcept { return editor.aboutOverlay.get(); }
    juce::AlertWindow* getOpenPresetDialog() const noexcept { return editor.presetDialog.get(); }
    juce::Component& getResizeCorner() const noexcept { return *editor.resizeCorner; }
    MeterComponent* getMeter() const noexcept { return editor.vuMeter.get(); }

    // Whether a knob (in the order of Controls) draws its film strip yet.
    bool knobShowsItsStrip (size_t index) const { return editor.knobs[index].look != nullptr; }
    bool isLoadingPictures() const { return editor.pictureLoader->isLoading(); }
    int decodingThreads() const { return editor.pictureLoader->getNumDecodingThreads(); }

    void showSaveDialog() { editor.showSaveDialog(); }
    void showDeleteDialog() { editor.showDeleteDialog(); }
    void undo() { editor.undo(); }
    void redo() { editor.redo(); }
    void switchToStateA() { editor.switchToStateA(); }
    void switchToStateB() { editor.switchToStateB(); }

private:
    MorvaneAudioProcessorEditor& editor;
};

namespace EditorTesting
{
// Every window test keeps the settings in a folder of its own, so one test's size or help-text
// switch does not leak into the next.
class SettingsFolder
{
public:
    juce::File file() const { return scoped.getFile(); }

    // Writes a settings file as a previous session would have left it.
    void write (const juce::String& key, const juce::var& value) const
    {
        juce::PropertiesFile settings (file(), EditorSettings::storageOptions());
        settings.setValue (key, value);
        settings.save();
    }

private:
    TestSupport::ScopedSettingsFolder scoped;
};

// What the VST3 client makes of a size the host asks about (its size-constraint check): within
// the size limits, and in single precision, a window wider than the design aspect ratio takes
// its width from its height, any other takes its height from its width; both rounded.
inline juce::Point<int> sizeTheVst3ClientKeeps (juce::Point<int> requested)
{
    auto width = juce::jlimit ((float) EditorLayout::minimumWidth, (float) EditorLayout::maximumWidth, (float) requested.x);
    auto height = juce::jlimit ((float) EditorLayout::minimumHeight, (float) EditorLayout::maximumHeight, (float) requested.y);
    const auto aspect = (float) EditorLayout::aspectRatio;

    if (width / height > aspect)
    {
        width = height * aspect;

        if (width > (float) EditorLayout::maximumWidth || width < (float) EditorLayout::minimumWidth)
        {
            width = juce::jlimit ((float) EditorLayout::minimumWidth, (float) EditorLayout::maximumWidth, width);
            height = width / aspect;
        }
    }
    else
    {
        height = width / aspect;

        if (height > (float) EditorLayout::maximumHeight || height < (float) EditorLayout::minimumHeight)
        {
            height = juce::jlimit ((float) EditorLayout::minimumHeight, (float) EditorLayout::maximumHeight, height);
            width = height * aspect;
        }
    }

    return { juce::roundToInt (width), juce::roundToInt (height) };
}

// Desktop windows, dialogs and real mouse input need an X server (the tests run under xvfb-run).
inline bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

#define TAVORINE_REQUIRE_DISPLAY()                                                                                    \
    if (! EditorTesting::haveDisplay())                                                                               \
        GTEST_SKIP() << "needs an X server";

inline float parameterValue (MorvaneAudioProcessor& processor, const char* id)
{
    return processor.getValueTreeState().getRawParameterValue (id)->load();
}

// Sets a parameter the way a host does: through the parameter, on the message thread.
inline void setParameter (MorvaneAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Drives a window on the desktop with synthetic mouse events, as the windowing system would.
class Mouse
{
public:
    explicit Mouse (juce::Component& windowOnDesktop) : window (windowOnDesktop) {}

    void moveTo (juce::Point<float> position) { send (position, {}); }

    // While the button is held the framework's own modifier state says so too, as after a real
    // press.
    void press (juce::Point<float> position)
    {
        send (position, {});
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
        send (position, juce::ModifierKeys::currentModifiers);
    }

    void dragTo (juce::Point<float> position) { send (position, juce::ModifierKeys::currentModifiers); }

    void release (juce::Point<float> position)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
        send (position, {});
    }

    ~Mouse()
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
    }

    void click (juce::Point<float> position)
    {
        press (position);
        release (position);
    }

    // A click with keys held (alt for a knob's reset), as the framework's own key state then says.
    void click (juce::Point<float> position, juce::ModifierKeys keys)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (keys.getRawFlags());
        click (position);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutFlags (keys.getRawFlags());
    }

    // One notch of a mouse wheel, up for a positive step.
    void wheel (juce::Point<float> position, float deltaY)
    {
        send (position, {});
        time += 20;
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        window.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, inPeer (position), time, details);
    }

    // The centre of a child, in the window's pixels (transforms included).
    juce::Point<float> centreOf (const juce::Component& child) const
    {
        return window.getLocalPoint (&child, child.getLocalBounds().getCentre()).toFloat();
    }

private:
    // A position in the window's own pixels, where its peer has it: the same unless the window is
    // drawn at another scale (a host's content scale, the desktop's).
    juce::Point<float> inPeer (juce::Point<float> position) const
    {
        const auto onScreen = window.localPointToGlobal (position) * juce::Desktop::getInstance().getGlobalScaleFactor();
        return window.getPeer()->globalToLocal (onScreen);
    }

    void send (juce::Point<float> position, juce::ModifierKeys modifiers)
    {
        time += 20;
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer (position), modifiers,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// Keys as the windowing system delivers them to a window on the desktop: through its peer, to
// the component in it that has the keyboard focus (or to the window itself).
class Keyboard
{
public:
    explicit Keyboard (juce::Component& windowOnDesktop) : window (windowOnDesktop) {}

    void press (const juce::KeyPress& key)
    {
        auto* peer = window.getPeer();
        jassert (peer != nullptr);
        peer->handleKeyUpOrDown (true);
        peer->handleKeyPress (key);

        if (juce::ComponentPeer::isValidPeer (peer))
            peer->handleKeyUpOrDown (false);
    }

    void press (int keyCode, juce::ModifierKeys modifiers = {}) { press (juce::KeyPress (keyCode, modifiers, 0)); }

    void type (const juce::String& text)
    {
        for (auto character : text)
            press (juce::KeyPress ((int) character, {}, character));
    }

    void returnKey() { press (juce::KeyPress::returnKey); }
    void escape() { press (juce::KeyPress::escapeKey); }
    void tab() { press (juce::KeyPress::tabKey); }
    void shiftTab() { press (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier); }

private:
    juce::Component& window;
};
} // namespace EditorTesting
