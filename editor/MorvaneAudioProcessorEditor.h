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

#include <memory>

// The plug-in window. Every control lives in a 967 x 502 design space and is scaled by one ratio
// through component transforms, so the skin always draws at design size; only the status line is
// laid out in real pixels. The window keeps its own undo history and A/B slots, shows a veil
// while the processor's power is off, and remembers its size and the help-text switch in the
// user settings file.
class MorvaneAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit MorvaneAudioProcessorEditor (MorvaneAudioProcessor&);
    ~MorvaneAudioProcessorEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    // Help text of the control under the pointer; an empty text shows the sample rate and
    // oversampling line.
    void updateStatusLabel (const juce::String& text);

    // Records the change since the last recorded state as one undo step, if there is one.
    void pushUndoSnapshot();
    void undo();
    void redo();
    void switchToStateA();
    void switchToStateB();

    void updateFavoriteButton();

    // Shows the About panel over a dimmed window (the logo's click).
    void showAboutBox();

    // The save and delete dialogs. They run asynchronously; the window closes an open one when
    // it goes.
    void showSaveDialog();
    void showDeleteDialog();
    juce::AlertWindow* getOpenPresetDialog() const noexcept { return presetDialog.get(); }

    // For the window's own tests and the host test: the controls as the user sees them.
    struct Controls;
    Controls controls();
    const StateHistory& getHistory() const noexcept { return history; }
    bool isShowingBypassVeil() const noexcept { return bypassed; }
    bool areHelpTextsEnabled() const noexcept { return tooltipsEnabled; }
    juce::PropertiesFile* getSettings() { return appProperties.getCommonSettings (true); }
    AboutDialog* getAboutDialog() const noexcept { return aboutDialog.get(); }
    DimmingOverlay* getAboutOverlay() const noexcept { return aboutOverlay.get(); }
    ModernPresetSelectorWrapper* getPresetBrowser() const noexcept { return presetBrowser.get(); }

    // The power poll, also run by the timer 30 times a second.
    void timerCallback() override;

private:
    class TooltipMouseListener;
    class GestureRecorder;

    void addHelpText (juce::Component&, const juce::String& text);
    void scheduleUndoSnapshot();
    void updateUndoRedoButtons();
    void updateABButtons();
    void setPowerNotifyingHost (bool on);
    void toggleHelpTexts();
    void closePresetDialog();
    template <typename Change>
    void applyWithoutRecording (Change&& change);

    juce::Image backgroundImage;
    MorvaneAudioProcessor& audioProcessor;
    std::unique_ptr<ModernPresetSelectorWrapper> presetBrowser;
    HeartFavButton heartButton;

    CustomLookAndFeel biasLookAndFeel;
    CustomLookAndFeel2 compLookAndFeel;
    CustomLookAndFeel2b crosstalkLookAndFeel;
    CustomLookAndFeel2c lpfLookAndFeel;
    CustomLookAndFeel2d hpfLookAndFeel;
    CustomLookAndFeel3a inputLookAndFeel;
    CustomLookAndFeel3b outputLookAndFeel;
    PresetLookAndFeel presetLookAndFeel;
    LargeButtonLookAndFeel largeButtonLookAndFeel;
    PresetNavButtonLookAndFeel presetNavLookAndFeel;
    ABButtonLookAndFeel abLookAndFeel;
    BypassButtonLookAndFeel bypassLookAndFeel;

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
    CustomLookAndFeelTT tooltipLookAndFeel;

    std::unique_ptr<juce::Slider> biasSlider, compSlider, crosstalkSlider, hpfSlider, lpfSlider, inputGainSlider,
        outputGainSlider;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboBoxAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    std::unique_ptr<SliderAttachment> biasAttachment, compAttachment, crosstalkAttachment, hpfAttachment,
        lpfAttachment, inputGainAttachment, outputGainAttachment;
    std::unique_ptr<ButtonAttachment> typeAAttachment, typeBAttachment, typeCAttachment, typeDAttachment,
        typeEAttachment, typeFAttachment;
    std::unique_ptr<ButtonAttachment> speedAttachment, gainlockAttachment, powerAttachment;
    std::unique_ptr<ComboBoxAttachment> oversamplingAttachment;

    MeterComponent vuMeter;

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
    InfoButtonLookAndFeel infoLookAndFeel;
    DarkAlertLookAndFeel alertLookAndFeel;
    juce::OwnedArray<TooltipMouseListener> helpListeners;
    EditorSettings::Store appProperties;

    // Parameter changes that the controls report come in bursts (a radio group switching two
    // toggles, a host restoring a state); they are recorded once, when the burst is over, and
    // not at all while the window itself applies a state.
    std::unique_ptr<GestureRecorder> gestureRecorder;
    bool applyingState = false;

    std::unique_ptr<juce::AlertWindow> presetDialog;
    juce::Image scaledBackground;
    std::atomic<float>* powerValue = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorvaneAudioProcessorEditor)
};

struct MorvaneAudioProcessorEditor::Controls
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
    MeterComponent& vuMeter;
    ModernPresetSelectorWrapper& presetBrowser;
};
