#pragma once

#include "editor/AboutDialog.h"
#include "editor/EditorSettings.h"
#include "editor/StateHistory.h"
#include "engine/MorvaneAudioProcessor.h"
#include "presets/ModernPresetSelectorWrapper.h"
#include "skin/ButtonLookAndFeels.h"
#include "skin/DialogLookAndFeels.h"
#include "skin/FilmStripComponent.h"
#include "skin/IconButtons.h"
#include "skin/KnobLookAndFeels.h"
#include "skin/PresetLookAndFeel.h"
#include "skin/Retrotogglebutton.h"
#include "skin/TopBarMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class PictureLoader;
class UndoRecorder;

// The plug-in window. Every control lives in a 967 x 502 design space and is scaled by one ratio
// through component transforms, so the skin always draws at design size; only the status line is
// laid out in real pixels. The window keeps its own undo history and A/B slots, shows a veil
// while the processor's power is off, and remembers its size and the help-text switch in the
// user settings file.
//
// It opens without waiting for its film strips: the face and every control show at once, and
// each knob and the needle meters appear as their strips finish decoding.
class MorvaneAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit MorvaneAudioProcessorEditor (MorvaneAudioProcessor&);
    ~MorvaneAudioProcessorEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    // The window's tests reach its controls and operations through this one door.
    friend class EditorTestAccess;

    class TooltipMouseListener;
    class SizeConstrainer;
    class ResizeCorner;
    struct KnobDescription;

    struct Knob
    {
        // Null until the knob's film strip is decoded; the knob draws nothing until then.
        std::unique_ptr<juce::LookAndFeel> look;
        juce::Slider slider;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    };

    // One control of the window: where it sits in the design space, and the help text the status
    // line shows while the pointer is over it (none for some).
    struct Placement
    {
        juce::Component* control;
        juce::Rectangle<int> bounds;
        const char* helpText;
    };

    // The power poll, 30 times a second.
    void timerCallback() override;

    // Help text of the control under the pointer; an empty text shows the sample rate and
    // oversampling line.
    void updateStatusLabel (const juce::String& text);

    void undo();
    void redo();
    void switchToStateA();
    void switchToStateB();
    void updateUndoRedoButtons();
    void updateABButtons();
    void updateFavoriteButton();
    void setPowerNotifyingHost (bool on);
    void toggleHelpTexts();

    // The About panel over a dimmed window (the logo's click).
    void showAboutBox();
    void placeAboutBox();

    // The save and delete dialogs. They run asynchronously over the window; the window closes an
    // open one when it goes.
    void showSaveDialog();
    void showDeleteDialog();
    void openPresetDialog (std::unique_ptr<juce::AlertWindow> dialog, std::function<void (juce::AlertWindow&, int)> onAnswer);
    void closePresetDialog();

    // A film strip arrived in the image cache: the knobs and meters that use it show it.
    void pictureReady (const char* data);
    void giveKnobItsLook (size_t knobIndex);
    void showMeterOnceDecoded();

    static const std::array<KnobDescription, 7>& knobDescriptions();
    // Starts decoding the pictures the window shows that the image cache lacks: the face and the
    // switches first, then the film strips.
    std::unique_ptr<PictureLoader> startDecodingPictures();
    std::vector<Placement> placements();

    MorvaneAudioProcessor& audioProcessor;
    // Before everything else, so that the pictures decode while the rest of the window is built.
    std::unique_ptr<PictureLoader> pictureLoader;
    juce::Image backgroundImage;

    // Looks first: each outlives the controls that use it.
    std::unique_ptr<juce::LookAndFeel> blankKnobLook;
    PresetLookAndFeel presetLookAndFeel;
    LargeButtonLookAndFeel largeButtonLookAndFeel;
    PresetNavButtonLookAndFeel presetNavLookAndFeel;
    ABButtonLookAndFeel abLookAndFeel;
    BypassButtonLookAndFeel bypassLookAndFeel;
    CustomLookAndFeelTT tooltipLookAndFeel;
    InfoButtonLookAndFeel infoLookAndFeel;
    DarkAlertLookAndFeel alertLookAndFeel;

    std::unique_ptr<ModernPresetSelectorWrapper> presetBrowser;
    HeartFavButton heartButton;

    juce::TextButton bypassButton { "BYPASS" };
    bool bypassed = false;
    juce::TextButton saveButton { "+" };
    juce::TextButton deleteButton { juce::String::charToString (0x2212) };
    juce::TextButton prevButton { "<" };
    juce::TextButton nextButton { ">" };

    Retrotogglebutton typeAButton { "typeA Button" };
    Retrotogglebutton typeBButton { "typeB Button" };
    Retrotogglebutton typeCButton { "typeC Button" };
    Retrotogglebutton typeDButton { "typeD Button" };
    Retrotogglebutton typeEButton { "typeE Button" };
    Retrotogglebutton typeFButton { "typeF Button" };
    Retrotogglebutton gainlockButton { "gainlock Button" };
    Retrotogglebutton speedButton { "speed Button" };
    Retrotogglebutton powerButton { "poweR Button" };
    juce::ComboBox oversamplingBox;

    juce::TooltipWindow tooltipWindow { nullptr, 700 };

    // In the order of knobDescriptions().
    std::array<Knob, 7> knobs;

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::vector<std::unique_ptr<ButtonAttachment>> buttonAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> oversamplingAttachment;

    // The needle meters, in their place from the start and shown once both strips are decoded.
    juce::Component vuMeterArea;
    std::unique_ptr<MeterComponent> vuMeter;

    // Undo and redo, and the A/B slots.
    StateHistory history;
    juce::TextButton buttonA { "A" };
    juce::TextButton buttonB { "B" };

    HVLogoButton logoButton;
    std::unique_ptr<AboutDialog> aboutDialog;
    std::unique_ptr<DimmingOverlay> aboutOverlay;
    TopBarMeter topBarMeter;
    UndoIconButton undoButton;
    RedoIconButton redoButton;

    juce::Label statusLabel;
    juce::TextButton infoButton;
    bool tooltipsEnabled = true;
    juce::OwnedArray<TooltipMouseListener> helpListeners;
    EditorSettings::Store appProperties;

    std::unique_ptr<juce::AlertWindow> presetDialog;

    // The face picture at the window's size and the display's pixel scale.
    juce::Image scaledFace;
    float scaledFaceScale = 0.0f;

    std::atomic<float>* powerValue = nullptr;
    std::unique_ptr<SizeConstrainer> sizeConstrainer;
    // The window's own resize corner (a ResizeCorner), on top of every control.
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;
    // Last, so it goes first: no gesture of the closing window is recorded.
    std::unique_ptr<UndoRecorder> undoRecorder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvaneAudioProcessorEditor)
};
