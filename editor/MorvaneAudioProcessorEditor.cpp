#include "editor/MorvaneAudioProcessorEditor.h"

#include "BinaryData.h"
#include "editor/EditorLayout.h"
#include "editor/EditorSettings.h"
#include "editor/PictureLoader.h"
#include "editor/StatusLine.h"
#include "editor/UndoRecorder.h"
#include "engine/ParameterIds.h"
#include "presets/FavoritesManager.h"
#include "presets/PresetNames.h"
#include "presets/ProcessorPresetManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
const juce::Colour activeSlotColour { 0xff4a4a4a };
const juce::Colour inactiveSlotColour { 0xff2a2a2a };

// All six machine types share one radio group: one type is on at a time.
constexpr int machineTypeRadioGroup = 42;
constexpr int powerPollHz = 30;
constexpr int tooltipDelayMilliseconds = 100;
constexpr int valueBubbleTimeoutMilliseconds = 2000;
// Decoded pictures stay cached this long after the window closes, so it reopens without
// decoding its film strips again.
constexpr int imageCacheMilliseconds = 10 * 60 * 1000;

using Picture = PictureLoader::Picture;

const Picture leftNeedleStrip { BinaryData::VU1_x76_png, BinaryData::VU1_x76_pngSize };
const Picture rightNeedleStrip { BinaryData::VU2_x76_png, BinaryData::VU2_x76_pngSize };
const Picture facePicture { BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize };
// The speed, gain lock and power switches, then the six machine types.
const Picture togglePictures[] = { { BinaryData::Speed_png, BinaryData::Speed_pngSize },
                                   { BinaryData::Switch_png, BinaryData::Switch_pngSize },
                                   { BinaryData::Power_png, BinaryData::Power_pngSize } };
const Picture typePictures[] = { { BinaryData::TypeA_png, BinaryData::TypeA_pngSize }, { BinaryData::TypeB_png, BinaryData::TypeB_pngSize },
                                 { BinaryData::TypeC_png, BinaryData::TypeC_pngSize }, { BinaryData::TypeD_png, BinaryData::TypeD_pngSize },
                                 { BinaryData::TypeE_png, BinaryData::TypeE_pngSize }, { BinaryData::TypeF_png, BinaryData::TypeF_pngSize } };

// Stands in for a knob's look until its film strip is decoded: the knob is there (it takes drags
// and shows its help text) but draws nothing over the face yet.
class BlankKnobLook : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}
};

template <typename Look>
std::unique_ptr<juce::LookAndFeel> makeLook()
{
    return std::make_unique<Look>();
}

// A knob's value as its bubble shows it, before the knob's unit: one decimal, and no minus sign
// on a value that shows as zero.
juce::String bubbleText (double value)
{
    const auto shown = std::round (value * 10.0) / 10.0;
    return juce::String (juce::exactlyEqual (shown, 0.0) ? 0.0 : shown, 1);
}

// Where the keys start in a preset dialog. The framework puts a dialog's buttons first in the
// focus order, so the keys would start on the first one ("Save", "Delete"): typing would reach
// no field and Return would confirm what the user never chose. A text field goes first instead
// (fields lie above the buttons, and equal places go top to bottom, then left to right); in a
// dialog without one, the button that cancels does. Tab still reaches every key.
void startKeysWhereReturnIsHarmless (juce::AlertWindow& dialog)
{
    for (auto* child : dialog.getChildren())
    {
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
        {
            field->setExplicitFocusOrder (1);
            return;
        }
    }

    constexpr int cancelResult = 0;

    for (int i = 0; i < dialog.getNumButtons(); ++i)
        if (auto* button = dialog.getButton (i))
            button->setExplicitFocusOrder (button->getCommandID() == cancelResult ? 1 : 2);
}

} // namespace

//==============================================================================
// Everything the window knows about one knob.
struct MorvaneAudioProcessorEditor::KnobDescription
{
    const char* parameterId;
    const char* helpText;
    const juce::Rectangle<int>& bounds;
    int textBoxWidth, textBoxHeight;
    const char* suffix;
    double doubleClickValue;
    // The film strip the knob's look draws, so that it can be decoded before the look asks.
    Picture strip;
    std::unique_ptr<juce::LookAndFeel> (*makeLook)();
};

const std::array<MorvaneAudioProcessorEditor::KnobDescription, 7>& MorvaneAudioProcessorEditor::knobDescriptions()
{
    namespace Bounds = EditorLayout::Bounds;
    namespace HelpTexts = StatusLine::HelpTexts;

    // The double-click values: bias goes to the top of its 0 to 0.5 range (a value outside the
    // range would be ignored), comp and crosstalk to their maximum, the high-pass filter to its
    // off position at the bottom of its range (at the top it would take away everything below
    // 20 kHz), the rest to their defaults.
    static const std::array<KnobDescription, 7> knobs { {
        { ParameterIds::bias, HelpTexts::bias, Bounds::bias, 160, 15, "", 0.5,
          { BinaryData::Bias_x129_png, BinaryData::Bias_x129_pngSize }, makeLook<CustomLookAndFeel> },
        { ParameterIds::comp, HelpTexts::comp, Bounds::comp, 160, 15, "", 1.0,
          { BinaryData::Comp_x129_png, BinaryData::Comp_x129_pngSize }, makeLook<CustomLookAndFeel2> },
        { ParameterIds::crosstalk, HelpTexts::crosstalk, Bounds::crosstalk, 160, 15, "", 1.0,
          { BinaryData::Crosswalk_x129_png, BinaryData::Crosswalk_x129_pngSize }, makeLook<CustomLookAndFeel2b> },
        { ParameterIds::lowPass, HelpTexts::lowPass, Bounds::lowPass, 100, 100, " Hz", 20000.0,
          { BinaryData::LowPass_x129_png, BinaryData::LowPass_x129_pngSize }, makeLook<CustomLookAndFeel2c> },
        { ParameterIds::highPass, HelpTexts::highPass, Bounds::highPass, 100, 100, " Hz", ParameterIds::lowestFilterHz,
          { BinaryData::HighPass_x129_png, BinaryData::HighPass_x129_pngSize }, makeLook<CustomLookAndFeel2d> },
        { ParameterIds::inputGain, HelpTexts::inputGain, Bounds::inputGain, 100, 100, " dB", 0.0,
          { BinaryData::Input_129_png, BinaryData::Input_129_pngSize }, makeLook<CustomLookAndFeel3a> },
        { ParameterIds::outputGain, HelpTexts::outputGain, Bounds::outputGain, 100, 100, " dB", 0.0,
          { BinaryData::Output_129_png, BinaryData::Output_129_pngSize }, makeLook<CustomLookAndFeel3b> },
    } };

    return knobs;
}

std::vector<MorvaneAudioProcessorEditor::Placement> MorvaneAudioProcessorEditor::placements()
{
    namespace Bounds = EditorLayout::Bounds;
    namespace HelpTexts = StatusLine::HelpTexts;

    std::vector<Placement> all {
        { &logoButton, Bounds::logo, HelpTexts::logo },
        { &topBarMeter, Bounds::topBarMeter, nullptr },
        { &undoButton, Bounds::undo, HelpTexts::undo },
        { &redoButton, Bounds::redo, HelpTexts::redo },
        { &heartButton, Bounds::heart, HelpTexts::favourite },
        { presetBrowser.get(), Bounds::presetBrowser, nullptr },
        { &prevButton, Bounds::previous, HelpTexts::previous },
        { &nextButton, Bounds::next, HelpTexts::next },
        { &saveButton, Bounds::save, HelpTexts::save },
        { &deleteButton, Bounds::remove, HelpTexts::remove },
        { &buttonA, Bounds::slotA, HelpTexts::slotA },
        { &buttonB, Bounds::slotB, HelpTexts::slotB },
        { &oversamplingBox, Bounds::oversampling, HelpTexts::oversampling },
    };

    for (size_t i = 0; i < knobs.size(); ++i)
        all.push_back ({ &knobs[i].slider, knobDescriptions()[i].bounds, knobDescriptions()[i].helpText });

    Retrotogglebutton* const types[] = { &typeAButton, &typeBButton, &typeCButton, &typeDButton, &typeEButton, &typeFButton };

    for (size_t i = 0; i < std::size (types); ++i)
        all.push_back ({ types[i], Bounds::types[i], HelpTexts::types[i] });

    all.insert (all.end(), { { &speedButton, Bounds::speed, HelpTexts::speed },
                             { &gainlockButton, Bounds::gainLock, HelpTexts::gainLock },
                             { &powerButton, Bounds::power, HelpTexts::power },
                             { &vuMeterArea, Bounds::vuMeter, nullptr },
                             { &infoButton, Bounds::info, nullptr },
                             { &bypassButton, Bounds::bypass, HelpTexts::bypass } });
    return all;
}

//==============================================================================
// Shows a control's help text in the status line while the pointer is over that control or any
// part of it (the oversampling box's text is a part of its own). It leaves its control when it
// goes.
class MorvaneAudioProcessorEditor::TooltipMouseListener : public juce::MouseListener
{
public:
    TooltipMouseListener (MorvaneAudioProcessorEditor& editorToUse, juce::Component& controlToWatch, const juce::String& text)
        : editor (editorToUse), control (&controlToWatch), helpText (text)
    {
        control->addMouseListener (this, true);
    }

    ~TooltipMouseListener() override
    {
        if (control != nullptr)
            control->removeMouseListener (this);
    }

    void mouseEnter (const juce::MouseEvent&) override { editor.updateStatusLabel (helpText); }
    void mouseExit (const juce::MouseEvent&) override { editor.updateStatusLabel ({}); }

private:
    MorvaneAudioProcessorEditor& editor;
    juce::Component::SafePointer<juce::Component> control;
    juce::String helpText;
};

// The framework's constraints (aspect ratio, size limits) for the resize corner, with one more
// step: the size is settled as a host would settle it, so the window reopens at the size the
// user left it at.
class MorvaneAudioProcessorEditor::SizeConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                      bool stretchingTop, bool stretchingLeft, bool stretchingBottom, bool stretchingRight) override
    {
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, stretchingTop, stretchingLeft,
                                                       stretchingBottom, stretchingRight);

        const auto settled = EditorLayout::settledSize ({ bounds.getWidth(), bounds.getHeight() });

        if (stretchingLeft)
            bounds.setLeft (bounds.getRight() - settled.x);
        else
            bounds.setWidth (settled.x);

        if (stretchingTop)
            bounds.setTop (bounds.getBottom() - settled.y);
        else
            bounds.setHeight (settled.y);
    }
};

// The window's resize corner, the framework's own, except where a control lies under it: in a
// small window the corner overlaps the right end of BYPASS, and there the button takes the click
// and shows whole, with the corner drawn only around it.
class MorvaneAudioProcessorEditor::ResizeCorner : public juce::ResizableCornerComponent
{
public:
    ResizeCorner (juce::Component& windowToResize, juce::ComponentBoundsConstrainer* sizeLimits, juce::Component& controlToGiveWayTo)
        : juce::ResizableCornerComponent (&windowToResize, sizeLimits), control (controlToGiveWayTo)
    {
    }

    static constexpr int size = 18;

    bool hitTest (int x, int y) override
    {
        return ! controlArea().contains ((float) x, (float) y) && juce::ResizableCornerComponent::hitTest (x, y);
    }

    void paint (juce::Graphics& g) override
    {
        g.excludeClipRegion (controlArea().getSmallestIntegerContainer());
        juce::ResizableCornerComponent::paint (g);
    }

private:
    // The control's area here. A point is the pixel the pointer rounds to, so the area is widened
    // by a pixel and no point that the control takes is taken here.
    juce::Rectangle<float> controlArea() const
    {
        return getLocalArea (&control, control.getLocalBounds().toFloat()).expanded (1.0f);
    }

    juce::Component& control;
};

//==============================================================================
MorvaneAudioProcessorEditor::MorvaneAudioProcessorEditor (MorvaneAudioProcessor& processorToShow)
    : juce::AudioProcessorEditor (processorToShow),
      audioProcessor (processorToShow),
      pictureLoader (startDecodingPictures()),
      blankKnobLook (std::make_unique<BlankKnobLook>()),
      history (processorToShow),
      topBarMeter (processorToShow),
      sizeConstrainer (std::make_unique<SizeConstrainer>())
{
    auto& parameters = audioProcessor.getValueTreeState();

    // The window paints every pixel itself; nothing behind it needs painting.
    setOpaque (true);

    tooltipWindow.setMillisecondsBeforeTipAppears (tooltipDelayMilliseconds);
    tooltipWindow.setLookAndFeel (&tooltipLookAndFeel);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto& description = knobDescriptions()[i];
        auto& slider = knobs[i].slider;
        slider.setName (description.parameterId);
        addAndMakeVisible (slider);
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, description.textBoxWidth, description.textBoxHeight);
        slider.setLookAndFeel (blankKnobLook.get());
        slider.setNumDecimalPlacesToDisplay (1);

        if (*description.suffix != 0)
            slider.setTextValueSuffix (description.suffix);

        slider.setPopupDisplayEnabled (true, false, this, valueBubbleTimeoutMilliseconds);

        if (PictureLoader::isCached (description.strip))
            giveKnobItsLook (i);
    }

    // The needle meters take no clicks of their own: a click there reaches the window (the
    // bypass veil).
    vuMeterArea.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (vuMeterArea);
    showMeterOnceDecoded();

    presetBrowser = std::make_unique<ModernPresetSelectorWrapper> (audioProcessor.getPresetManager(), std::function<void()>());
    addAndMakeVisible (*presetBrowser);
    presetBrowser->setOverlayParent (this);

    heartButton.onClick = [this] {
        presetBrowser->toggleCurrentFavorite();
        updateFavoriteButton();
    };
    addAndMakeVisible (heartButton);
    presetBrowser->onPresetChanged = [this] { updateFavoriteButton(); };

    prevButton.setLookAndFeel (&presetNavLookAndFeel);
    prevButton.onClick = [this] {
        undoRecorder->recordAsOneStep ([this] { presetBrowser->loadPreviousPreset(); });
        updateFavoriteButton();
    };
    addAndMakeVisible (prevButton);

    nextButton.setLookAndFeel (&presetNavLookAndFeel);
    nextButton.onClick = [this] {
        undoRecorder->recordAsOneStep ([this] { presetBrowser->loadNextPreset(); });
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

    logoButton.onClick = [this] { showAboutBox(); };
    addAndMakeVisible (logoButton);
    addAndMakeVisible (topBarMeter);

    Retrotogglebutton* const toggles[] = { &speedButton, &gainlockButton, &powerButton };
    static_assert (std::size (toggles) == std::size (togglePictures));

    for (size_t i = 0; i < std::size (toggles); ++i)
    {
        toggles[i]->image = pictureLoader->get (togglePictures[i]);
        toggles[i]->setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (*toggles[i]);
    }

    Retrotogglebutton* const types[] = { &typeAButton, &typeBButton, &typeCButton, &typeDButton, &typeEButton, &typeFButton };
    static_assert (std::size (types) == std::size (typePictures));

    for (size_t i = 0; i < std::size (types); ++i)
    {
        types[i]->image = pictureLoader->get (typePictures[i]);
        types[i]->setClickingTogglesState (true);
        types[i]->setRadioGroupId (machineTypeRadioGroup);
        addAndMakeVisible (*types[i]);
    }

    oversamplingBox.addItemList (audioProcessor.getOversamplingChoices(), 1);
    addAndMakeVisible (oversamplingBox);
    oversamplingBox.setLookAndFeel (&presetLookAndFeel);

    for (size_t i = 0; i < knobs.size(); ++i)
        knobs[i].attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            parameters, knobDescriptions()[i].parameterId, knobs[i].slider);

    for (const auto& [id, button] : { std::pair<const char*, juce::Button*> { ParameterIds::speed, &speedButton },
                                      { ParameterIds::gainLock, &gainlockButton },
                                      { ParameterIds::power, &powerButton } })
        buttonAttachments.push_back (std::make_unique<ButtonAttachment> (parameters, id, *button));

    oversamplingAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        parameters, ParameterIds::oversampling, oversamplingBox);

    for (size_t i = 0; i < std::size (types); ++i)
        buttonAttachments.push_back (std::make_unique<ButtonAttachment> (parameters, ParameterIds::types[i], *types[i]));

    // A slider attachment makes the parameter's default the double-click value and the
    // parameter's text (two decimals, as hosts show it) the knob's; the knobs keep their own
    // double-click values, and their value bubbles show one decimal.
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        knobs[i].slider.setDoubleClickReturnValue (true, knobDescriptions()[i].doubleClickValue, juce::ModifierKeys::altModifier);
        knobs[i].slider.textFromValueFunction = bubbleText;
    }

    appProperties.setStorageParameters (EditorSettings::storageOptions());

    setConstrainer (sizeConstrainer.get());
    sizeConstrainer->setFixedAspectRatio (EditorLayout::aspectRatio);
    sizeConstrainer->setSizeLimits (EditorLayout::minimumWidth, EditorLayout::minimumHeight, EditorLayout::maximumWidth,
                                    EditorLayout::maximumHeight);

    auto* settings = appProperties.getCommonSettings (true);
    const auto storedRatio = settings != nullptr ? settings->getDoubleValue (EditorSettings::sizeRatioKey, EditorLayout::defaultRatio)
                                                 : EditorLayout::defaultRatio;

    // The host may resize the window, and so may the window's own resize corner, which gives
    // way to BYPASS where the two overlap.
    setResizable (true, false);
    resizeCorner = std::make_unique<ResizeCorner> (*this, sizeConstrainer.get(), bypassButton);
    addAndMakeVisible (*resizeCorner);
    resizeCorner->setAlwaysOnTop (true);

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
        undoRecorder->recordAsOneStep ([this] { setPowerNotifyingHost (powerValue->load() < 0.5f); });
    };
    addAndMakeVisible (bypassButton);

    for (const auto& placement : placements())
        if (placement.helpText != nullptr)
            helpListeners.add (new TooltipMouseListener (*this, *placement.control, placement.helpText));

    // Opening with several machine types on leaves only the last one on: binding it turned the
    // others off. That is the window's own correction, the point from which changes count.
    history.rememberCurrentState();

    {
        juce::Array<juce::AudioProcessorParameter*> all, knobParameters, typeParameters;

        for (auto* id : ParameterIds::all)
            all.add (parameters.getParameter (id));

        for (const auto& knob : knobDescriptions())
            knobParameters.add (parameters.getParameter (knob.parameterId));

        for (auto* id : ParameterIds::types)
            typeParameters.add (parameters.getParameter (id));

        undoRecorder = std::make_unique<UndoRecorder> (history, all, knobParameters, typeParameters,
                                                       [this] { updateUndoRedoButtons(); });

        for (size_t i = 0; i < knobs.size(); ++i)
            undoRecorder->watch (knobs[i].slider, *knobParameters[(int) i]);

        for (auto* toggle : { &speedButton, &gainlockButton, &powerButton, &typeAButton, &typeBButton, &typeCButton,
                              &typeDButton, &typeEButton, &typeFButton })
            undoRecorder->watch (*toggle);
    }

    powerValue = parameters.getRawParameterValue (ParameterIds::power);
    bypassed = powerValue->load() < 0.5f;
    startTimerHz (powerPollHz);

    // The face has been decoding on another thread while the window was built; what is left of
    // its decode, if anything, is waited for last.
    backgroundImage = pictureLoader->get (facePicture);
}

MorvaneAudioProcessorEditor::~MorvaneAudioProcessorEditor()
{
    // A dialog still open would call back into a window that is gone; it closes with it.
    closePresetDialog();

    // A host may close the window while a knob is being dragged: the recorder ends that gesture
    // through its parameter, so the host sees it end, and records nothing more.
    undoRecorder.reset();
    pictureLoader.reset();
    stopTimer();
}

//==============================================================================
std::unique_ptr<PictureLoader> MorvaneAudioProcessorEditor::startDecodingPictures()
{
    // The face and the switches come first: the window needs them before it shows. The film
    // strips follow, the largest first, so that the last one arrives soonest. Whatever the image
    // cache holds from an earlier window is not decoded again.
    juce::ImageCache::setCacheTimeout (imageCacheMilliseconds);

    std::vector<Picture> pictures { facePicture };
    pictures.insert (pictures.end(), std::begin (togglePictures), std::end (togglePictures));
    pictures.insert (pictures.end(), std::begin (typePictures), std::end (typePictures));

    std::vector<Picture> strips { leftNeedleStrip, rightNeedleStrip };

    for (const auto& knob : knobDescriptions())
        strips.push_back (knob.strip);

    std::stable_sort (strips.begin(), strips.end(), [] (const Picture& a, const Picture& b) { return a.size > b.size; });
    pictures.insert (pictures.end(), strips.begin(), strips.end());

    auto loader = std::make_unique<PictureLoader> ([this] (const Picture& picture) { pictureReady (picture.data); });
    loader->load (pictures);
    return loader;
}

void MorvaneAudioProcessorEditor::pictureReady (const char* data)
{
    for (size_t i = 0; i < knobs.size(); ++i)
        if (knobDescriptions()[i].strip.data == data && knobs[i].look == nullptr)
            giveKnobItsLook (i);

    if (data == leftNeedleStrip.data || data == rightNeedleStrip.data)
        showMeterOnceDecoded();
}

void MorvaneAudioProcessorEditor::giveKnobItsLook (size_t knobIndex)
{
    // The look takes its strip from the image cache, where it is now.
    auto& knob = knobs[knobIndex];
    knob.look = knobDescriptions()[knobIndex].makeLook();
    knob.slider.setLookAndFeel (knob.look.get());
}

void MorvaneAudioProcessorEditor::showMeterOnceDecoded()
{
    if (vuMeter != nullptr)
        return;

    const auto decoded = PictureLoader::isCached (leftNeedleStrip) && PictureLoader::isCached (rightNeedleStrip);

    // A strip that could not be decoded leaves the meter blank rather than missing.
    if (! decoded && pictureLoader->isLoading())
        return;

    // The area keeps its design size once laid out, but a window that finds the strips cached
    // gets here before its first layout, while the area has no size yet.
    vuMeter = std::make_unique<MeterComponent> (audioProcessor.leftMeterPair(), audioProcessor.rightMeterPair());
    vuMeter->setBounds (EditorLayout::Bounds::vuMeter.withZeroOrigin());
    vuMeterArea.addAndMakeVisible (*vuMeter);
}

//==============================================================================
void MorvaneAudioProcessorEditor::undo()
{
    undoRecorder->applyWithoutRecording ([this] { history.undo(); });
}

void MorvaneAudioProcessorEditor::redo()
{
    undoRecorder->applyWithoutRecording ([this] { history.redo(); });
}

void MorvaneAudioProcessorEditor::switchToStateA()
{
    undoRecorder->applyWithoutRecording ([this] { history.switchToStateA(); });
    updateABButtons();
}

void MorvaneAudioProcessorEditor::switchToStateB()
{
    undoRecorder->applyWithoutRecording ([this] { history.switchToStateB(); });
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

    placeAboutBox();
    addAndMakeVisible (*aboutOverlay);
    addAndMakeVisible (*aboutDialog);
    aboutDialog->toFront (true);
}

void MorvaneAudioProcessorEditor::placeAboutBox()
{
    aboutOverlay->setBounds (getLocalBounds());

    // A window without area shows nothing; the panel waits for a size to fit in, since shrinking
    // it to nothing could not be undone.
    if (getLocalBounds().isEmpty())
        return;

    constexpr auto panelWidth = AboutDialog::panelWidth;
    constexpr auto panelHeight = AboutDialog::panelHeight;

    // The panel keeps its real pixels, centred, in a window with room for it. A smaller window
    // shows all of it, shrunk to fit, so its close box can always be clicked.
    const auto scale = juce::jmin (1.0f, (float) getWidth() / (float) panelWidth, (float) getHeight() / (float) panelHeight);

    if (scale >= 1.0f)
    {
        aboutDialog->setTransform ({});
        aboutDialog->setBounds (getWidth() / 2 - panelWidth / 2, getHeight() / 2 - panelHeight / 2, panelWidth, panelHeight);
        return;
    }

    aboutDialog->setBounds (0, 0, panelWidth, panelHeight);
    aboutDialog->setTransform (juce::AffineTransform::scale (scale).translated (((float) getWidth() - (float) panelWidth * scale) / 2.0f,
                                                                               ((float) getHeight() - (float) panelHeight * scale) / 2.0f));
}

void MorvaneAudioProcessorEditor::showSaveDialog()
{
    auto* manager = presetBrowser->getPresetManager();
    const auto currentName = manager != nullptr ? manager->apvts.state.getProperty (manager->currentPresetId).toString()
                                                : juce::String();

    auto dialog = std::make_unique<juce::AlertWindow> ("Save Preset", "Enter preset name:", juce::MessageBoxIconType::NoIcon, this);
    dialog->addTextEditor ("name", currentName, "Preset name:", false);
    dialog->addButton ("Save", 1);
    dialog->addButton ("Cancel", 0);

    // "Save", and Return in the name field, save under what was typed (the buttons keep no keys of
    // their own). The name becomes a file name: surrounding blanks go. The dialog closes once the
    // preset is written; a name that could leave the preset folder, name a device or no file at
    // all, or that the file system refuses (one too long, say), keeps the dialog open with what
    // was typed and says so, rather than closing as if it had been saved. An empty field saves
    // nothing and closes.
    const auto save = [this, shown = dialog.get()] {
        const auto name = shown->getTextEditorContents ("name").trim();

        if (name.isNotEmpty())
        {
            if (! isSafePresetName (name))
            {
                shown->setMessage ("A preset name cannot hold / \\ : * ? \" < > |, end with a dot or name a folder. "
                                   "Enter another name:");
                return;
            }

            if (! presetBrowser->savePresetAs (name, "User"))
            {
                shown->setMessage ("The preset could not be saved under this name. Enter another name:");
                return;
            }
        }

        shown->exitModalState (1);
    };

    dialog->getTextEditor ("name")->onReturnKey = save;

    for (int i = 0; i < dialog->getNumButtons(); ++i)
        if (auto* button = dialog->getButton (i); button != nullptr && button->getCommandID() == 1)
            button->onClick = save;

    openPresetDialog (std::move (dialog), [] (juce::AlertWindow&, int) {});
}

void MorvaneAudioProcessorEditor::showDeleteDialog()
{
    auto* manager = presetBrowser->getPresetManager();

    if (manager == nullptr)
        return;

    // The dialog names the file that a confirmation removes, as the menu shows it, even when the
    // state changes while it is open.
    const auto currentName = presetBrowser->getCurrentPresetRowName();
    const auto currentFile = presetBrowser->getCurrentPresetFile();

    if (currentName.isEmpty())
        return;

    auto dialog = std::make_unique<juce::AlertWindow> ("Delete Preset", "Delete \"" + currentName + "\"?",
                                                       juce::MessageBoxIconType::NoIcon, this);
    dialog->addButton ("Delete", 1);
    dialog->addButton ("Cancel", 0);

    openPresetDialog (std::move (dialog), [this, currentFile] (juce::AlertWindow&, int result) {
        if (result == 1)
            presetBrowser->deletePreset (currentFile);
    });
}

void MorvaneAudioProcessorEditor::openPresetDialog (std::unique_ptr<juce::AlertWindow> dialog,
                                                    std::function<void (juce::AlertWindow&, int)> onAnswer)
{
    closePresetDialog();

    presetDialog = std::move (dialog);
    presetDialog->setLookAndFeel (&alertLookAndFeel);
    startKeysWhereReturnIsHarmless (*presetDialog);

    presetDialog->enterModalState (true, juce::ModalCallbackFunction::create (
                                             [safeThis = SafePointer (this), shown = SafePointer<juce::AlertWindow> (presetDialog.get()),
                                              onAnswer = std::move (onAnswer)] (int result) {
                                                 // A dialog closed for another one, or with its window, is
                                                 // answered by nobody: only the dialog still open counts.
                                                 if (safeThis == nullptr || shown == nullptr
                                                     || safeThis->presetDialog.get() != shown.getComponent())
                                                     return;

                                                 auto answered = std::move (safeThis->presetDialog);
                                                 answered->setLookAndFeel (nullptr);
                                                 onAnswer (*answered, result);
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
    const auto content = EditorLayout::contentFor (getWidth(), getHeight());

    if (auto* settings = appProperties.getCommonSettings (true))
        settings->setValue (EditorSettings::sizeRatioKey, (double) content.ratio);

    const auto transform = content.transform();

    for (const auto& placement : placements())
    {
        placement.control->setBounds (placement.bounds);
        placement.control->setTransform (transform);
    }

    statusLabel.setBounds (EditorLayout::statusLineBoundsFor (content.ratio) + content.area.getPosition());
    statusLabel.setFont (juce::FontOptions (EditorLayout::statusLineFontHeightFor (content.ratio), juce::Font::plain));

    if (aboutDialog != nullptr && aboutOverlay != nullptr)
        placeAboutBox();

    if (resizeCorner != nullptr)
        resizeCorner->setBounds (getWidth() - ResizeCorner::size, getHeight() - ResizeCorner::size, ResizeCorner::size,
                                 ResizeCorner::size);
}

void MorvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto content = EditorLayout::contentFor (getWidth(), getHeight());
    const auto ratio = content.ratio;

    g.fillAll (juce::Colours::black);

    const auto& caption = EditorLayout::Bounds::oversamplingCaption;
    const auto captionArea = juce::Rectangle<int> ((int) ((float) caption.getX() * ratio), (int) ((float) caption.getY() * ratio),
                                                   (int) ((float) caption.getWidth() * ratio),
                                                   (int) ((float) caption.getHeight() * ratio))
                             + content.area.getPosition();

    // Most repaints are the meters' and never reach the caption; laying its text out costs more
    // than the rest of such a repaint.
    if (g.clipRegionIntersects (captionArea))
    {
        g.setFont (juce::FontOptions (12.0f * ratio, juce::Font::plain).withKerningFactor (0.1f));
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.drawText ("OVX", captionArea, juce::Justification::centred, true);
    }

    g.setOpacity (1.0f);

    const auto face = content.area.withTrimmedTop (EditorLayout::topBarHeightFor (ratio));

    if (face.isEmpty() || ! backgroundImage.isValid())
        return;

    // The meters repaint 30 times a second and the face below them with them, so the picture is
    // scaled once per size, not at every repaint. It is scaled to the pixels the display really
    // has (twice the window's on a display scaled by two), so the face is as sharp as the knobs.
    // On a display scaled by a fraction (1.25, 1.5) the face's edges can fall between the
    // display's pixels; the picture then covers the pixels nearest them, pixel for pixel, and is
    // not resampled a second time half a pixel off.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixels = (face.toFloat() * scale).toNearestIntEdges();

    if (scaledFace.getWidth() != pixels.getWidth() || scaledFace.getHeight() != pixels.getHeight()
        || ! juce::exactlyEqual (scaledFaceScale, scale))
    {
        // Cleared first: scaling blends the picture's last column and row into what lies below.
        scaledFace = juce::Image (juce::Image::RGB, juce::jmax (1, pixels.getWidth()), juce::jmax (1, pixels.getHeight()), true);
        scaledFaceScale = scale;
        juce::Graphics scaler (scaledFace);
        scaler.drawImage (backgroundImage, 0, 0, scaledFace.getWidth(), scaledFace.getHeight(), 0, 0, backgroundImage.getWidth(),
                          backgroundImage.getHeight(), false);
    }

    g.drawImageTransformed (scaledFace, juce::AffineTransform::translation (pixels.getPosition().toFloat()).scaled (1.0f / scale));
}

void MorvaneAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    if (! bypassed)
        return;

    const auto ratio = EditorLayout::contentFor (getWidth(), getHeight()).ratio;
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
    undoRecorder->takeChangesMadeElsewhere();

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
        undoRecorder->recordAsOneStep ([this] { setPowerNotifyingHost (true); });
    else
        juce::AudioProcessorEditor::mouseDown (e);
}
