#include "editor/MorvaneAudioProcessorEditor.h"

#include "BinaryData.h"
#include "editor/EditorLayout.h"
#include "editor/EditorSettings.h"
#include "editor/StatusLine.h"
#include "engine/ParameterIds.h"
#include "presets/FavoritesManager.h"
#include "presets/PresetNames.h"
#include "presets/ProcessorPresetManager.h"

#include <thread>
#include <utility>
#include <vector>

namespace
{
const juce::Colour activeSlotColour { 0xff4a4a4a };
const juce::Colour inactiveSlotColour { 0xff2a2a2a };

// All six machine types share one radio group: one type is on at a time.
constexpr int machineTypeRadioGroup = 42;
constexpr int powerPollHz = 30;
constexpr int tooltipDelayMilliseconds = 100;
constexpr int valueBubbleTimeoutMilliseconds = 2000;
constexpr int imageCacheMilliseconds = 10 * 60 * 1000;

juce::Array<juce::AudioProcessorParameter*> parametersOf (MorvaneAudioProcessor& processor, std::initializer_list<const char*> ids)
{
    juce::Array<juce::AudioProcessorParameter*> parameters;

    for (auto* id : ids)
        if (auto* parameter = processor.getValueTreeState().getParameter (id))
            parameters.add (parameter);

    return parameters;
}

// The parameters of the controls that report changes by click or change notification.
juce::Array<juce::AudioProcessorParameter*> switchParameters (MorvaneAudioProcessor& processor)
{
    return parametersOf (processor, { ParameterIds::speed, ParameterIds::gainLock, ParameterIds::power, ParameterIds::typeA,
                                      ParameterIds::typeB, ParameterIds::typeC, ParameterIds::typeD, ParameterIds::typeE,
                                      ParameterIds::typeF, ParameterIds::oversampling });
}

juce::Array<juce::AudioProcessorParameter*> machineTypeParameters (MorvaneAudioProcessor& processor)
{
    return parametersOf (processor, { ParameterIds::typeA, ParameterIds::typeB, ParameterIds::typeC, ParameterIds::typeD,
                                      ParameterIds::typeE, ParameterIds::typeF });
}

juce::Image imageFromCache (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// Decodes every picture of the window into the framework's image cache, side by side on as many
// threads, and returns the background. The film strips are large (over 100 MB of pixels all
// together), and decoding them one after the other, as the skin's constructors would, makes the
// first opening slow; later openings find them in the cache.
juce::Image decodeWindowImages()
{
    struct Resource
    {
        const char* data;
        int size;
    };

    const Resource resources[] = {
        { BinaryData::VU1_x76_png, BinaryData::VU1_x76_pngSize },
        { BinaryData::VU2_x76_png, BinaryData::VU2_x76_pngSize },
        { BinaryData::Input_129_png, BinaryData::Input_129_pngSize },
        { BinaryData::Output_129_png, BinaryData::Output_129_pngSize },
        { BinaryData::Bias_x129_png, BinaryData::Bias_x129_pngSize },
        { BinaryData::Comp_x129_png, BinaryData::Comp_x129_pngSize },
        { BinaryData::LowPass_x129_png, BinaryData::LowPass_x129_pngSize },
        { BinaryData::HighPass_x129_png, BinaryData::HighPass_x129_pngSize },
        { BinaryData::Crosswalk_x129_png, BinaryData::Crosswalk_x129_pngSize },
    };

    // The first picture goes in on this thread: it creates the cache and starts the cache's
    // timer, which the decoding threads must not race to start.
    imageFromCache (BinaryData::Power_png, BinaryData::Power_pngSize);

    std::vector<std::thread> decoders;
    decoders.reserve (std::size (resources));

    for (const auto& resource : resources)
        decoders.emplace_back ([resource] { imageFromCache (resource.data, resource.size); });

    auto background = imageFromCache (BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize);

    for (auto& decoder : decoders)
        decoder.join();

    return background;
}
} // namespace

//==============================================================================
// Shows a control's help text in the status line while the pointer is over that control.
class MorvaneAudioProcessorEditor::TooltipMouseListener : public juce::MouseListener
{
public:
    TooltipMouseListener (MorvaneAudioProcessorEditor& editorToUse, const juce::String& text)
        : editor (&editorToUse), helpText (text)
    {
    }

    ~TooltipMouseListener() override = default;

    void mouseEnter (const juce::MouseEvent&) override { editor->updateStatusLabel (helpText); }
    void mouseExit (const juce::MouseEvent&) override { editor->updateStatusLabel ({}); }

private:
    MorvaneAudioProcessorEditor* editor;
    juce::String helpText;
};

// Turns the change notifications of the switches, the machine types and the oversampling box into
// undo steps. The controls report every change of their parameters, whoever made it; only a
// change the user made through a control is a step. Those are the ones the framework's
// attachments send as a complete change gesture. The notifications of one burst (a radio group
// switching two toggles, a host restoring a whole state) are handled once, when the burst is
// over: a burst with a user's gesture becomes one step, any other becomes the new point of
// comparison, so an undo never takes back what the host did.
class MorvaneAudioProcessorEditor::GestureRecorder : private juce::AsyncUpdater,
                                                     private juce::AudioProcessorParameter::Listener
{
public:
    GestureRecorder (MorvaneAudioProcessorEditor& editorToUse, juce::Array<juce::AudioProcessorParameter*> parametersToWatch,
                     juce::Array<juce::AudioProcessorParameter*> radioGroupParameters)
        : editor (editorToUse), parameters (std::move (parametersToWatch)), radioGroup (std::move (radioGroupParameters))
    {
        for (auto* parameter : parameters)
            parameter->addListener (this);
    }

    ~GestureRecorder() override
    {
        for (auto* parameter : parameters)
            parameter->removeListener (this);

        cancelPendingUpdate();
    }

    void controlChanged() { triggerAsyncUpdate(); }

    void cancel()
    {
        cancelPendingUpdate();
        userGestureEnded = false;
    }

private:
    void parameterValueChanged (int, float) override {}

    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override
    {
        // Gestures come from the window's own controls, on the message thread.
        if (gestureIsStarting || ! juce::MessageManager::existsAndIsCurrentThread() || editor.applyingState)
            return;

        // Nobody can switch a machine type off by clicking it. A type switched off is the radio
        // group making way for another one, which the user's click (then reported as well) or
        // the host turned on.
        for (auto* type : radioGroup)
            if (type->getParameterIndex() == parameterIndex && type->getValue() < 0.5f)
                return;

        userGestureEnded = true;
        triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        if (std::exchange (userGestureEnded, false))
            editor.pushUndoSnapshot();
        else
            editor.history.rememberCurrentState();
    }

    MorvaneAudioProcessorEditor& editor;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    juce::Array<juce::AudioProcessorParameter*> radioGroup;
    bool userGestureEnded = false;
};

//==============================================================================
MorvaneAudioProcessorEditor::MorvaneAudioProcessorEditor (MorvaneAudioProcessor& processorToShow)
    : juce::AudioProcessorEditor (processorToShow),
      backgroundImage (decodeWindowImages()),
      audioProcessor (processorToShow),
      vuMeter (processorToShow.leftMeterPair(), processorToShow.rightMeterPair()),
      history (processorToShow),
      topBarMeter (processorToShow),
      gestureRecorder (std::make_unique<GestureRecorder> (*this, switchParameters (processorToShow),
                                                          machineTypeParameters (processorToShow)))
{
    auto& parameters = audioProcessor.getValueTreeState();

    // The window paints every pixel itself; nothing behind it needs painting.
    setOpaque (true);

    // Keep decoded pictures for a while after the window closes, so opening it again soon does
    // not decode the film strips again.
    juce::ImageCache::setCacheTimeout (imageCacheMilliseconds);

    tooltipWindow.setMillisecondsBeforeTipAppears (tooltipDelayMilliseconds);
    tooltipWindow.setLookAndFeel (&tooltipLookAndFeel);

    struct KnobSetup
    {
        std::unique_ptr<juce::Slider>& slider;
        const char* parameterId;
        int textBoxWidth, textBoxHeight;
        juce::LookAndFeel& look;
        const char* suffix;
        double doubleClickValue;
    };

    // The double-click values: bias goes to the top of its 0 to 0.5 range (a value outside the
    // range would be ignored), comp and crosstalk to their maximum, the high-pass filter fully
    // open, the rest to their defaults.
    const KnobSetup knobs[] = {
        { biasSlider, ParameterIds::bias, 160, 15, biasLookAndFeel, "", 0.5 },
        { compSlider, ParameterIds::comp, 160, 15, compLookAndFeel, "", 1.0 },
        { crosstalkSlider, ParameterIds::crosstalk, 160, 15, crosstalkLookAndFeel, "", 1.0 },
        { lpfSlider, ParameterIds::lowPass, 100, 100, lpfLookAndFeel, " Hz", 20000.0 },
        { hpfSlider, ParameterIds::highPass, 100, 100, hpfLookAndFeel, " Hz", 20000.0 },
        { inputGainSlider, ParameterIds::inputGain, 100, 100, inputLookAndFeel, " dB", 0.0 },
        { outputGainSlider, ParameterIds::outputGain, 100, 100, outputLookAndFeel, " dB", 0.0 },
    };

    for (const auto& knob : knobs)
    {
        knob.slider = std::make_unique<juce::Slider> (knob.parameterId);
        auto& slider = *knob.slider;
        addAndMakeVisible (slider);
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, knob.textBoxWidth, knob.textBoxHeight);
        slider.setLookAndFeel (&knob.look);
        slider.setNumDecimalPlacesToDisplay (1);

        if (*knob.suffix != 0)
            slider.setTextValueSuffix (knob.suffix);

        slider.setPopupDisplayEnabled (true, false, this, valueBubbleTimeoutMilliseconds);
        slider.setDoubleClickReturnValue (true, knob.doubleClickValue, juce::ModifierKeys::altModifier);
    }

    addAndMakeVisible (vuMeter);

    presetBrowser = std::make_unique<ModernPresetSelectorWrapper> (audioProcessor.getPresetManager(), [this] {
        // A preset picked in the menu replaces the settings wholesale; it is not an undo step,
        // but the next change must be measured against it.
        gestureRecorder->cancel();
        history.rememberCurrentState();
    });
    addAndMakeVisible (*presetBrowser);
    presetBrowser->getSelector().overlayParent = this;

    heartButton.onClick = [this] {
        presetBrowser->toggleCurrentFavorite();
        updateFavoriteButton();
    };
    addAndMakeVisible (heartButton);
    presetBrowser->onPresetChanged = [this] { updateFavoriteButton(); };

    prevButton.setLookAndFeel (&presetNavLookAndFeel);
    prevButton.onClick = [this] {
        pushUndoSnapshot();
        applyWithoutRecording ([this] { presetBrowser->loadPreviousPreset(); });
        pushUndoSnapshot();
        updateFavoriteButton();
    };
    addAndMakeVisible (prevButton);

    nextButton.setLookAndFeel (&presetNavLookAndFeel);
    nextButton.onClick = [this] {
        pushUndoSnapshot();
        applyWithoutRecording ([this] { presetBrowser->loadNextPreset(); });
        pushUndoSnapshot();
        updateFavoriteButton();
    };
    addAndMakeVisible (nextButton);

    saveButton.setLookAndFeel (&largeButtonLookAndFeel);
    saveButton.onClick = [this] { showSaveDialog(); };
    addAndMakeVisible (saveButton);

    deleteButton.setLookAndFeel (&largeButtonLookAndFeel);
    deleteButton.onClick = [this] { showDeleteDialog(); };
    addAndMakeVisible (deleteButton);

    buttonA.setLookAndFeel (&abLookAndFeel);
    buttonB.setLookAndFeel (&abLookAndFeel);
    addAndMakeVisible (buttonA);
    addAndMakeVisible (buttonB);
    history.initialiseSlotA();
    updateABButtons();
    buttonA.onClick = [this] { switchToStateA(); };
    buttonB.onClick = [this] { switchToStateB(); };

    undoButton.onClick = [this] { undo(); };
    undoButton.setEnabled (false);
    addAndMakeVisible (undoButton);
    redoButton.onClick = [this] { redo(); };
    redoButton.setEnabled (false);
    addAndMakeVisible (redoButton);

    // A drag is one undo step: the start records whatever changed unseen before it (host
    // automation, say), the end records the drag itself.
    for (auto* slider : { biasSlider.get(), compSlider.get(), crosstalkSlider.get(), hpfSlider.get(), lpfSlider.get(),
                          inputGainSlider.get(), outputGainSlider.get() })
    {
        slider->onDragStart = [this] { pushUndoSnapshot(); };
        slider->onDragEnd = [this] { pushUndoSnapshot(); };
    }

    history.rememberCurrentState();

    logoButton.onClick = [this] { showAboutBox(); };
    addAndMakeVisible (logoButton);
    addAndMakeVisible (topBarMeter);

    struct SwitchSetup
    {
        Retrotogglebutton& button;
        const char* imageData;
        int imageSize;
    };

    for (const auto& toggle : { SwitchSetup { speedButton, BinaryData::Speed_png, BinaryData::Speed_pngSize },
                                SwitchSetup { gainlockButton, BinaryData::Switch_png, BinaryData::Switch_pngSize },
                                SwitchSetup { powerButton, BinaryData::Power_png, BinaryData::Power_pngSize } })
    {
        toggle.button.image = imageFromCache (toggle.imageData, toggle.imageSize);
        toggle.button.setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (toggle.button);
        toggle.button.onClick = [this] { scheduleUndoSnapshot(); };
    }

    const SwitchSetup types[] = { { typeAButton, BinaryData::TypeA_png, BinaryData::TypeA_pngSize },
                                  { typeBButton, BinaryData::TypeB_png, BinaryData::TypeB_pngSize },
                                  { typeCButton, BinaryData::TypeC_png, BinaryData::TypeC_pngSize },
                                  { typeDButton, BinaryData::TypeD_png, BinaryData::TypeD_pngSize },
                                  { typeEButton, BinaryData::TypeE_png, BinaryData::TypeE_pngSize },
                                  { typeFButton, BinaryData::TypeF_png, BinaryData::TypeF_pngSize } };

    for (const auto& type : types)
    {
        type.button.image = imageFromCache (type.imageData, type.imageSize);
        type.button.setClickingTogglesState (true);
        type.button.setRadioGroupId (machineTypeRadioGroup);
        // One click switches two toggles (the old type off, the new one on); both land in the
        // same burst and make one undo step.
        type.button.onClick = [this] { scheduleUndoSnapshot(); };
        addAndMakeVisible (type.button);
    }

    oversamplingBox.addItemList (audioProcessor.oversamplingChoices, 1);
    oversamplingBox.onChange = [this] { scheduleUndoSnapshot(); };
    addAndMakeVisible (oversamplingBox);
    oversamplingBox.setLookAndFeel (&presetLookAndFeel);

    {
        // Binding the controls sets them to their parameters; that is no gesture of the user.
        const juce::ScopedValueSetter<bool> binding (applyingState, true);

        biasAttachment = std::make_unique<SliderAttachment> (parameters, ParameterIds::bias, *biasSlider);
        compAttachment = std::make_unique<SliderAttachment> (parameters, ParameterIds::comp, *compSlider);
        crosstalkAttachment = std::make_unique<SliderAttachment> (parameters, ParameterIds::crosstalk, *crosstalkSlider);
        lpfAttachment = std::make_unique<SliderAttachment> (parameters, ParameterIds::lowPass, *lpfSlider);
        hpfAttachment = std::make_unique<SliderAttachment> (parameters, ParameterIds::highPass, *hpfSlider);
        inputGainAttachment = std::make_unique<SliderAttachment> (parameters, ParameterIds::inputGain, *inputGainSlider);
        outputGainAttachment = std::make_unique<SliderAttachment> (parameters, ParameterIds::outputGain, *outputGainSlider);
        speedAttachment = std::make_unique<ButtonAttachment> (parameters, ParameterIds::speed, speedButton);
        gainlockAttachment = std::make_unique<ButtonAttachment> (parameters, ParameterIds::gainLock, gainlockButton);
        powerAttachment = std::make_unique<ButtonAttachment> (parameters, ParameterIds::power, powerButton);
        oversamplingAttachment = std::make_unique<ComboBoxAttachment> (parameters, ParameterIds::oversampling, oversamplingBox);
        typeAAttachment = std::make_unique<ButtonAttachment> (parameters, ParameterIds::typeA, typeAButton);
        typeBAttachment = std::make_unique<ButtonAttachment> (parameters, ParameterIds::typeB, typeBButton);
        typeCAttachment = std::make_unique<ButtonAttachment> (parameters, ParameterIds::typeC, typeCButton);
        typeDAttachment = std::make_unique<ButtonAttachment> (parameters, ParameterIds::typeD, typeDButton);
        typeEAttachment = std::make_unique<ButtonAttachment> (parameters, ParameterIds::typeE, typeEButton);
        typeFAttachment = std::make_unique<ButtonAttachment> (parameters, ParameterIds::typeF, typeFButton);
    }

    // A slider attachment makes the parameter's default the double-click value; the knobs keep
    // their own.
    for (const auto& knob : knobs)
        knob.slider->setDoubleClickReturnValue (true, knob.doubleClickValue, juce::ModifierKeys::altModifier);

    // Opening with several machine types on leaves only the last one on: binding it turned the
    // others off. That is the window's own correction, the point from which changes count.
    history.rememberCurrentState();

    appProperties.setStorageParameters (EditorSettings::storageOptions());

    if (auto* sizeConstrainer = getConstrainer())
    {
        sizeConstrainer->setFixedAspectRatio (EditorLayout::aspectRatio);
        sizeConstrainer->setSizeLimits (EditorLayout::minimumWidth, EditorLayout::minimumHeight,
                                    EditorLayout::maximumWidth, EditorLayout::maximumHeight);
    }

    auto* settings = appProperties.getCommonSettings (true);
    const auto storedRatio = settings != nullptr ? settings->getDoubleValue (EditorSettings::sizeRatioKey, EditorLayout::defaultRatio)
                                                 : EditorLayout::defaultRatio;

    setResizable (true, true);
    const auto size = EditorLayout::windowSizeFor (EditorLayout::usableRatio (storedRatio));
    setSize (size.x, size.y);

    statusLabel.setFont (juce::FontOptions (14.0f, juce::Font::plain));
    statusLabel.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.7f));
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    // Clicks go through to the window, so the bypass veil can be clicked here too.
    statusLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (statusLabel);

    infoButton.setButtonText ("");
    infoButton.setClickingTogglesState (true);
    infoButton.setToggleState (true, juce::dontSendNotification);
    infoButton.setLookAndFeel (&infoLookAndFeel);
    infoButton.onClick = [this] { toggleHelpTexts(); };
    addAndMakeVisible (infoButton);

    using namespace StatusLine;
    addHelpText (*biasSlider, HelpTexts::bias);
    addHelpText (*compSlider, HelpTexts::comp);
    addHelpText (*crosstalkSlider, HelpTexts::crosstalk);
    addHelpText (*hpfSlider, HelpTexts::highPass);
    addHelpText (*lpfSlider, HelpTexts::lowPass);
    addHelpText (*inputGainSlider, HelpTexts::inputGain);
    addHelpText (*outputGainSlider, HelpTexts::outputGain);
    addHelpText (speedButton, HelpTexts::speed);
    addHelpText (gainlockButton, HelpTexts::gainLock);
    addHelpText (powerButton, HelpTexts::power);

    for (int i = 0; i < 6; ++i)
        addHelpText (types[i].button, HelpTexts::types[i]);

    addHelpText (oversamplingBox, HelpTexts::oversampling);
    addHelpText (undoButton, HelpTexts::undo);
    addHelpText (redoButton, HelpTexts::redo);
    addHelpText (heartButton, HelpTexts::favourite);
    addHelpText (prevButton, HelpTexts::previous);
    addHelpText (nextButton, HelpTexts::next);
    addHelpText (saveButton, HelpTexts::save);
    addHelpText (deleteButton, HelpTexts::remove);
    addHelpText (buttonA, HelpTexts::slotA);
    addHelpText (buttonB, HelpTexts::slotB);
    addHelpText (logoButton, HelpTexts::logo);

    if (settings != nullptr)
    {
        tooltipsEnabled = settings->getBoolValue (EditorSettings::tooltipsEnabledKey, true);
        infoButton.setToggleState (tooltipsEnabled, juce::dontSendNotification);
    }

    updateStatusLabel ({});

    bypassButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    bypassButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    bypassButton.setLookAndFeel (&bypassLookAndFeel);
    bypassButton.onClick = [this] {
        pushUndoSnapshot();
        applyWithoutRecording ([this] { setPowerNotifyingHost (powerValue->load() < 0.5f); });
        pushUndoSnapshot();
    };
    addAndMakeVisible (bypassButton);
    addHelpText (bypassButton, HelpTexts::bypass);

    powerValue = parameters.getRawParameterValue (ParameterIds::power);
    bypassed = powerValue->load() < 0.5f;
    startTimerHz (powerPollHz);
}

MorvaneAudioProcessorEditor::~MorvaneAudioProcessorEditor()
{
    // A dialog still open would call back into a window that is gone; it closes with it.
    closePresetDialog();

    // A host may close the window while a knob is being dragged. The drag must end while the
    // knob's attachment still exists, so the attachment closes the change gesture it opened
    // with the host; the history is no longer told.
    for (auto* slider : { biasSlider.get(), compSlider.get(), crosstalkSlider.get(), hpfSlider.get(), lpfSlider.get(),
                          inputGainSlider.get(), outputGainSlider.get() })
    {
        slider->onDragStart = slider->onDragEnd = nullptr;

        if (slider->isMouseButtonDown())
        {
            const auto now = juce::Time::getCurrentTime();
            const auto position = slider->getMouseXYRelative().toFloat();
            slider->mouseUp ({ juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                               juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                               juce::MouseInputSource::defaultTiltY, slider, slider, now, position, now, 1, false });
        }
    }

    gestureRecorder->cancel();

    for (auto* control : std::initializer_list<juce::Component*> {
             biasSlider.get(), compSlider.get(), crosstalkSlider.get(), lpfSlider.get(), hpfSlider.get(),
             inputGainSlider.get(), outputGainSlider.get(), &oversamplingBox, &prevButton, &nextButton, &saveButton,
             &deleteButton, &buttonA, &buttonB, &infoButton, &tooltipWindow, &bypassButton })
        control->setLookAndFeel (nullptr);

    stopTimer();

    const juce::Component* controlsWithHelp[] = {
        biasSlider.get(), compSlider.get(), crosstalkSlider.get(), hpfSlider.get(), lpfSlider.get(),
        inputGainSlider.get(), outputGainSlider.get(), &speedButton, &gainlockButton, &powerButton, &typeAButton,
        &typeBButton, &typeCButton, &typeDButton, &typeEButton, &typeFButton, &oversamplingBox, &undoButton,
        &redoButton, &heartButton, &prevButton, &nextButton, &saveButton, &deleteButton, &buttonA, &buttonB,
        &logoButton, &bypassButton
    };

    for (auto* control : controlsWithHelp)
        for (auto* listener : helpListeners)
            const_cast<juce::Component*> (control)->removeMouseListener (listener);
}

//==============================================================================
void MorvaneAudioProcessorEditor::addHelpText (juce::Component& control, const juce::String& text)
{
    auto* listener = helpListeners.add (new TooltipMouseListener (*this, text));
    control.addMouseListener (listener, false);
}

template <typename Change>
void MorvaneAudioProcessorEditor::applyWithoutRecording (Change&& change)
{
    const juce::ScopedValueSetter<bool> applying (applyingState, true);
    change();
    // The controls reported what the change did to them; that is not a gesture of its own.
    gestureRecorder->cancel();
}

void MorvaneAudioProcessorEditor::scheduleUndoSnapshot()
{
    if (! applyingState)
        gestureRecorder->controlChanged();
}

void MorvaneAudioProcessorEditor::pushUndoSnapshot()
{
    gestureRecorder->cancel();
    history.recordChange();
    updateUndoRedoButtons();
}

void MorvaneAudioProcessorEditor::undo()
{
    applyWithoutRecording ([this] { history.undo(); });
    updateUndoRedoButtons();
}

void MorvaneAudioProcessorEditor::redo()
{
    applyWithoutRecording ([this] { history.redo(); });
    updateUndoRedoButtons();
}

void MorvaneAudioProcessorEditor::switchToStateA()
{
    applyWithoutRecording ([this] { history.switchToStateA(); });
    updateABButtons();
}

void MorvaneAudioProcessorEditor::switchToStateB()
{
    applyWithoutRecording ([this] { history.switchToStateB(); });
    updateABButtons();
}

void MorvaneAudioProcessorEditor::updateUndoRedoButtons()
{
    undoButton.setEnabled (history.canUndo());
    redoButton.setEnabled (history.canRedo());
    undoButton.repaint();
    redoButton.repaint();
}

void MorvaneAudioProcessorEditor::updateABButtons()
{
    const auto aActive = history.isStateAActive();
    buttonA.setColour (juce::TextButton::buttonColourId, aActive ? activeSlotColour : inactiveSlotColour);
    buttonB.setColour (juce::TextButton::buttonColourId, aActive ? inactiveSlotColour : activeSlotColour);
}

void MorvaneAudioProcessorEditor::setPowerNotifyingHost (bool on)
{
    if (auto* power = audioProcessor.getValueTreeState().getParameter (ParameterIds::power))
    {
        // Inside a gesture, so hosts record the change in their automation.
        power->beginChangeGesture();
        power->setValueNotifyingHost (on ? 1.0f : 0.0f);
        power->endChangeGesture();
    }
}

//==============================================================================
void MorvaneAudioProcessorEditor::updateFavoriteButton()
{
    if (presetBrowser == nullptr)
        return;

    auto favourite = false;

    if (auto* manager = presetBrowser->getPresetManager(); manager != nullptr && manager->favoritesManager != nullptr)
    {
        const auto file = presetBrowser->getCurrentPresetFile();
        favourite = file.existsAsFile() && manager->favoritesManager->isFavorite (file);
    }

    if (favourite != heartButton.favorite)
    {
        heartButton.favorite = favourite;
        heartButton.repaint();
    }
}

void MorvaneAudioProcessorEditor::showAboutBox()
{
    if (aboutDialog == nullptr)
    {
        aboutDialog = std::make_unique<AboutDialog>();
        aboutDialog->onClose = [this] {
            if (aboutOverlay != nullptr)
                aboutOverlay->setVisible (false);
        };
    }

    if (aboutOverlay == nullptr)
        aboutOverlay = std::make_unique<DimmingOverlay>();

    aboutOverlay->setBounds (getLocalBounds());
    addAndMakeVisible (*aboutOverlay);

    // Centred in real pixels; in a window smaller than the panel its top left corner (and so
    // its close box) stays inside the window.
    aboutDialog->setBounds (juce::jmax (0, getWidth() / 2 - AboutDialog::panelWidth / 2),
                            juce::jmax (0, getHeight() / 2 - AboutDialog::panelHeight / 2),
                            AboutDialog::panelWidth, AboutDialog::panelHeight);
    addAndMakeVisible (*aboutDialog);
    aboutDialog->toFront (true);
}

void MorvaneAudioProcessorEditor::showSaveDialog()
{
    closePresetDialog();

    auto* manager = presetBrowser->getPresetManager();
    const auto currentName = manager != nullptr ? manager->apvts.state.getProperty (manager->currentPresetId).toString()
                                                : juce::String();

    presetDialog = std::make_unique<juce::AlertWindow> ("Save Preset", "Enter preset name:", juce::MessageBoxIconType::NoIcon);
    presetDialog->setLookAndFeel (&alertLookAndFeel);
    presetDialog->addTextEditor ("name", currentName, "Preset name:", false);
    presetDialog->addButton ("Save", 1);
    presetDialog->addButton ("Cancel", 0);

    presetDialog->enterModalState (true, juce::ModalCallbackFunction::create ([safeThis = SafePointer (this)] (int result) {
        if (safeThis == nullptr || safeThis->presetDialog == nullptr)
            return;

        // The name becomes a file name: surrounding blanks go, and a name that could leave the
        // preset folder or name a device counts as Cancel.
        const auto name = safeThis->presetDialog->getTextEditorContents ("name").trim();
        safeThis->closePresetDialog();

        if (result == 1 && isSafePresetName (name))
        {
            safeThis->presetBrowser->savePresetAs (name, "User");
            safeThis->history.rememberCurrentState();
        }
    }));
}

void MorvaneAudioProcessorEditor::showDeleteDialog()
{
    auto* manager = presetBrowser->getPresetManager();

    if (manager == nullptr)
        return;

    const auto currentName = manager->apvts.state.getProperty (manager->currentPresetId).toString();

    if (currentName.isEmpty())
        return;

    closePresetDialog();

    presetDialog = std::make_unique<juce::AlertWindow> ("Delete Preset", "Delete \"" + currentName + "\"?",
                                                        juce::MessageBoxIconType::NoIcon);
    presetDialog->setLookAndFeel (&alertLookAndFeel);
    presetDialog->addButton ("Delete", 1);
    presetDialog->addButton ("Cancel", 0);

    presetDialog->enterModalState (true, juce::ModalCallbackFunction::create ([safeThis = SafePointer (this)] (int result) {
        if (safeThis == nullptr || safeThis->presetDialog == nullptr)
            return;

        safeThis->closePresetDialog();

        if (result == 1)
        {
            safeThis->presetBrowser->deleteCurrentPreset();
            safeThis->history.rememberCurrentState();
        }
    }));
}

void MorvaneAudioProcessorEditor::closePresetDialog()
{
    if (presetDialog == nullptr)
        return;

    auto dialog = std::move (presetDialog);

    if (dialog->isCurrentlyModal (false))
        dialog->exitModalState (0);

    dialog->setLookAndFeel (nullptr);
}

void MorvaneAudioProcessorEditor::toggleHelpTexts()
{
    tooltipsEnabled = infoButton.getToggleState();

    if (! tooltipsEnabled)
        statusLabel.setText ({}, juce::dontSendNotification);

    if (auto* settings = appProperties.getCommonSettings (true))
    {
        settings->setValue (EditorSettings::tooltipsEnabledKey, tooltipsEnabled);
        settings->saveIfNeeded();
    }
}

void MorvaneAudioProcessorEditor::updateStatusLabel (const juce::String& text)
{
    if (! tooltipsEnabled)
        return;

    if (text.isNotEmpty())
    {
        statusLabel.setText (text, juce::dontSendNotification);
        return;
    }

    const auto* oversampling = audioProcessor.getValueTreeState().getRawParameterValue (ParameterIds::oversampling);
    statusLabel.setText (StatusLine::defaultLine (audioProcessor.getSampleRate(), oversampling != nullptr ? oversampling->load() : 0.0f),
                         juce::dontSendNotification);
}

//==============================================================================
void MorvaneAudioProcessorEditor::resized()
{
    const auto ratio = EditorLayout::ratioForWidth (getWidth());

    if (auto* settings = appProperties.getCommonSettings (true))
        settings->setValue (EditorSettings::sizeRatioKey, (double) ratio);

    namespace Bounds = EditorLayout::Bounds;
    const auto scale = juce::AffineTransform::scale (ratio);

    const std::pair<juce::Component*, juce::Rectangle<int>> placements[] = {
        { &logoButton, Bounds::logo },
        { &topBarMeter, Bounds::topBarMeter },
        { &undoButton, Bounds::undo },
        { &redoButton, Bounds::redo },
        { &heartButton, Bounds::heart },
        { presetBrowser.get(), Bounds::presetBrowser },
        { &prevButton, Bounds::previous },
        { &nextButton, Bounds::next },
        { &saveButton, Bounds::save },
        { &deleteButton, Bounds::remove },
        { &buttonA, Bounds::slotA },
        { &buttonB, Bounds::slotB },
        { &oversamplingBox, Bounds::oversampling },
        { biasSlider.get(), Bounds::bias },
        { compSlider.get(), Bounds::comp },
        { crosstalkSlider.get(), Bounds::crosstalk },
        { lpfSlider.get(), Bounds::lowPass },
        { hpfSlider.get(), Bounds::highPass },
        { inputGainSlider.get(), Bounds::inputGain },
        { outputGainSlider.get(), Bounds::outputGain },
        { &typeAButton, Bounds::types[0] },
        { &typeBButton, Bounds::types[1] },
        { &typeCButton, Bounds::types[2] },
        { &typeDButton, Bounds::types[3] },
        { &typeEButton, Bounds::types[4] },
        { &typeFButton, Bounds::types[5] },
        { &speedButton, Bounds::speed },
        { &gainlockButton, Bounds::gainLock },
        { &powerButton, Bounds::power },
        { &vuMeter, Bounds::vuMeter },
        { &infoButton, Bounds::info },
    };

    for (const auto& [control, bounds] : placements)
    {
        if (control == nullptr)
            continue;

        control->setBounds (bounds);
        control->setTransform (scale);
    }

    statusLabel.setBounds (EditorLayout::statusLineBoundsFor (ratio));
    statusLabel.setFont (juce::FontOptions (EditorLayout::statusLineFontHeightFor (ratio), juce::Font::plain));

    bypassButton.setBounds (Bounds::bypass);
    bypassButton.setTransform (scale);
}

void MorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto ratio = EditorLayout::ratioForWidth (getWidth());
    const auto topBar = EditorLayout::topBarHeightFor (ratio);

    g.fillAll (juce::Colours::black);

    const auto& caption = EditorLayout::Bounds::oversamplingCaption;
    const auto captionArea = juce::Rectangle<int> ((int) ((float) caption.getX() * ratio), (int) ((float) caption.getY() * ratio),
                                                   (int) ((float) caption.getWidth() * ratio),
                                                   (int) ((float) caption.getHeight() * ratio));

    // Most repaints are the meters' and never reach the caption; laying its text out costs more
    // than the rest of such a repaint.
    if (g.clipRegionIntersects (captionArea))
    {
        g.setFont (juce::FontOptions (12.0f * ratio, juce::Font::plain).withKerningFactor (0.1f));
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.drawText ("OVX", captionArea, juce::Justification::centred, true);
    }

    g.setOpacity (1.0f);

    // The meters repaint 30 times a second and the window below them with them; the picture is
    // scaled once per window size, not at every repaint.
    const auto pictureSize = juce::Rectangle<int> (getWidth(), getHeight() - topBar);

    if (scaledBackground.getBounds() != pictureSize && ! pictureSize.isEmpty())
    {
        scaledBackground = juce::Image (juce::Image::RGB, pictureSize.getWidth(), pictureSize.getHeight(), true);
        juce::Graphics scaler (scaledBackground);
        scaler.drawImage (backgroundImage, 0, 0, pictureSize.getWidth(), pictureSize.getHeight(), 0, 0,
                          backgroundImage.getWidth(), backgroundImage.getHeight(), false);
    }

    g.drawImageAt (scaledBackground, 0, topBar);
}

void MorvaneAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (! bypassed)
        return;

    const auto ratio = EditorLayout::ratioForWidth (getWidth());
    g.fillAll (juce::Colours::black.withAlpha (0.8f));

    const auto area = getLocalBounds().toFloat();

    g.setColour (juce::Colours::white);
    g.setFont (juce::FontOptions (60.0f * ratio, juce::Font::bold));
    g.drawText ("BYPASSED", area.translated (0.0f, -20.0f * ratio), juce::Justification::centred, true);

    g.setFont (juce::FontOptions (20.0f * ratio, juce::Font::plain));
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.drawText ("Click anywhere to activate", area.translated (0.0f, 30.0f * ratio), juce::Justification::centred, true);
}

void MorvaneAudioProcessorEditor::timerCallback()
{
    const auto nowBypassed = powerValue->load() < 0.5f;

    if (nowBypassed != bypassed)
    {
        bypassed = nowBypassed;
        repaint();
    }
}

void MorvaneAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    if (bypassed)
        setPowerNotifyingHost (true);
    else
        juce::AudioProcessorEditor::mouseDown (e);
}

//==============================================================================
MorvaneAudioProcessorEditor::Controls MorvaneAudioProcessorEditor::controls()
{
    return { *biasSlider,
             *compSlider,
             *crosstalkSlider,
             *lpfSlider,
             *hpfSlider,
             *inputGainSlider,
             *outputGainSlider,
             { &typeAButton, &typeBButton, &typeCButton, &typeDButton, &typeEButton, &typeFButton },
             speedButton,
             gainlockButton,
             powerButton,
             oversamplingBox,
             bypassButton,
             saveButton,
             deleteButton,
             prevButton,
             nextButton,
             buttonA,
             buttonB,
             infoButton,
             statusLabel,
             heartButton,
             logoButton,
             undoButton,
             redoButton,
             topBarMeter,
             vuMeter,
             *presetBrowser };
}
