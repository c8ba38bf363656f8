#include "BinaryData.h"
#include "EditorTestSupport.h"
#include "editor/AboutDialog.h"
#include "editor/EditorLayout.h"
#include "editor/PictureLoader.h"
#include "editor/StatusLine.h"
#include "editor/UndoRecorder.h"

#include <malloc.h>
#include <thread>

namespace
{
using namespace EditorTesting;

class EditorWindowTest : public ::testing::Test
{
protected:
    // Opens the window and waits until its film strips are shown, as they are a moment after a
    // first opening.
    void open()
    {
        editor = std::make_unique<MorvaneAudioProcessorEditor> (processor);
        ASSERT_TRUE (TestSupport::pumpUntil ([this] { return ! window().isLoadingPictures(); }, 10000));
        TestSupport::pumpMessages (50);
    }

    void putOnDesktop()
    {
        ASSERT_TRUE (haveDisplay());
        editor->setTopLeftPosition (0, 0);
        editor->setVisible (true);
        editor->addToDesktop (0);
        mouse = std::make_unique<Mouse> (*editor);
        TestSupport::pumpMessages (100);
    }

    void TearDown() override
    {
        mouse.reset();
        editor.reset();
        TestSupport::pumpMessages (20);
    }

    EditorTestAccess window() { return EditorTestAccess (*editor); }
    EditorTestAccess::Controls controls() { return window().controls(); }
    bool on (const char* id) { return parameterValue (processor, id) >= 0.5f; }

    int typesOn()
    {
        int count = 0;
        for (auto* id : ParameterIds::types)
            count += on (id) ? 1 : 0;
        return count;
    }

    SettingsFolder settings;
    MorvaneAudioProcessor processor;
    std::unique_ptr<MorvaneAudioProcessorEditor> editor;
    std::unique_ptr<Mouse> mouse;
};

//==============================================================================
struct Placement
{
    const char* name;
    juce::Rectangle<int> design;
};

class EditorLayoutAtWidth : public EditorWindowTest, public ::testing::WithParamInterface<int>
{
};

TEST_P (EditorLayoutAtWidth, everyChildKeepsItsDesignBoundsAndIsScaledByTheRatio)
{
    open();
    const auto width = GetParam();
    editor->setSize (500, 260); // the window opens at 724: change size so every width is laid out anew
    editor->setSize (width, EditorLayout::windowSizeFor ((double) width / 967.0).y);
    const auto ratio = (float) width / 967.0f;
    auto c = controls();

    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] = {
        { &c.logo, { 17, 16, 30, 30 } },        { &c.topBarMeter, { 57, 16, 70, 30 } },
        { &c.undo, { 161, 16, 30, 30 } },       { &c.redo, { 197, 16, 30, 30 } },
        { &c.heart, { 261, 16, 30, 30 } },      { &c.presetBrowser, { 299, 16, 180, 30 } },
        { &c.previous, { 485, 16, 27, 30 } },   { &c.next, { 518, 16, 27, 30 } },
        { &c.save, { 579, 16, 27, 30 } },       { &c.remove, { 612, 16, 27, 30 } },
        { &c.slotA, { 673, 16, 27, 30 } },      { &c.slotB, { 706, 16, 27, 30 } },
        { &c.oversampling, { 801, 16, 64, 30 } }, { &c.bias, { 740, 189, 78, 77 } },
        { &c.comp, { 740, 307, 78, 77 } },      { &c.crosstalk, { 862, 253, 45, 60 } },
        { &c.lowPass, { 147, 307, 78, 77 } },   { &c.highPass, { 147, 189, 78, 77 } },
        { &c.inputGain, { 272, 234, 83, 83 } }, { &c.outputGain, { 614, 234, 83, 83 } },
        { c.types[0], { 237, 397, 82, 39 } },   { c.types[1], { 320, 397, 82, 39 } },
        { c.types[2], { 402, 397, 82, 39 } },   { c.types[3], { 485, 397, 82, 39 } },
        { c.types[4], { 567, 397, 82, 39 } },   { c.types[5], { 650, 397, 82, 39 } },
        { &c.speed, { 859, 403, 51, 26 } },     { &c.gainLock, { 294, 337, 36, 19 } },
        { &c.power, { -3, 364, 103, 103 } },    { &c.vuMeter, { 395, 179, 176, 200 } },
        { &c.info, { 10, 467, 26, 26 } },       { &c.bypass, { 847, 467, 100, 26 } },
    };

    for (const auto& [child, design] : expected)
    {
        EXPECT_EQ (child->getParentComponent(), editor.get());
        EXPECT_EQ (child->getBounds(), design) << child->getName();
        EXPECT_EQ (child->getTransform(), juce::AffineTransform::scale (ratio)) << child->getName();
    }

    EXPECT_TRUE (c.statusLine.getTransform().isIdentity());
    EXPECT_EQ (c.statusLine.getBounds(), juce::Rectangle<int> ((int) (42.0f * ratio), (int) (467.0f * ratio),
                                                               (int) (900.0f * ratio), (int) (26.0f * ratio)));
    EXPECT_FLOAT_EQ (c.statusLine.getFont().getHeight(), 16.0f * ratio);
    EXPECT_DOUBLE_EQ (window().getSettings()->getDoubleValue ("sizeRatio"), (double) ratio);

    // Every child of the window is accounted for: the controls above, the status line, and the
    // resize corner.
    EXPECT_EQ (editor->getNumChildComponents(), (int) std::size (expected) + 2);
}

INSTANTIATE_TEST_SUITE_P (Widths, EditorLayoutAtWidth, ::testing::Values (241, 725, 967, 1450));

//==============================================================================
TEST_F (EditorWindowTest, opensAtThreeQuartersOnAFreshInstall)
{
    open();
    // Three quarters of the design size is 725 x 376, a size the VST3 client does not keep (it
    // takes the width from the height: 376 x 967 / 502 = 724.3); the window opens at the size a
    // host shows, and stores that.
    EXPECT_EQ (editor->getWidth(), 724);
    EXPECT_EQ (editor->getHeight(), 376);
    EXPECT_FLOAT_EQ ((float) window().getSettings()->getDoubleValue ("sizeRatio"), 724.0f / 967.0f);
    EXPECT_FLOAT_EQ (controls().statusLine.getFont().getHeight(), 14.0f) << "styled after the first layout";
    EXPECT_TRUE (window().areHelpTextsEnabled());
    EXPECT_EQ (controls().statusLine.getText(), "SR: 44.1k | Oversampling: OFF");
}

TEST_F (EditorWindowTest, opensAtTheStoredSize)
{
    const std::pair<juce::var, juce::Point<int>> cases[] = {
        { 1.0, { 967, 502 } },   { 1.5, { 1450, 753 } }, { 0.0, { 724, 376 } },
        { -2.0, { 724, 376 } },  { 9.0, { 1450, 753 } }, { "rubbish", { 724, 376 } },
    };

    for (const auto& [stored, size] : cases)
    {
        settings.write ("sizeRatio", stored);
        open();
        EXPECT_EQ (editor->getWidth(), size.x) << stored.toString();
        EXPECT_EQ (editor->getHeight(), size.y) << stored.toString();
        editor.reset();
    }
}

TEST_F (EditorWindowTest, reopensAtTheWidthItWasLeftWith)
{
    for (int width : { 1000, 811, 1333, 242 })
    {
        open();
        editor->setSize (width, EditorLayout::windowSizeFor ((double) width / 967.0).y);
        editor.reset(); // saves the settings

        open();
        EXPECT_EQ (editor->getWidth(), width);
        editor.reset();
    }
}

// A size the user drags the window's corner to is one a host keeps as it is, so the window
// reopens at it exactly.
TEST_F (EditorWindowTest, resizeCornerGivesSizesAHostKeeps)
{
    open();
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    for (int width = 241; width <= 1450; ++width)
    {
        const auto old = editor->getBounds();
        auto bounds = juce::Rectangle<int> (0, 0, width, old.getHeight());
        constrainer->checkBounds (bounds, old, { 0, 0, 4000, 4000 }, false, false, false, true);
        const auto size = juce::Point<int> (bounds.getWidth(), bounds.getHeight());
        EXPECT_EQ (sizeTheVst3ClientKeeps (size), size) << "width " << width;
    }
}

TEST_F (EditorWindowTest, constrainerKeepsAspectAndLimits)
{
    open();
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 967.0 / 502.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 241);
    EXPECT_EQ (constrainer->getMinimumHeight(), 125);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1450);
    EXPECT_EQ (constrainer->getMaximumHeight(), 753);
    EXPECT_TRUE (editor->isResizable());
}

//==============================================================================
TEST_F (EditorWindowTest, controlsFollowTheirParametersAndBack)
{
    open();
    auto c = controls();

    setParameter (processor, ParameterIds::inputGain, 6.0f);
    setParameter (processor, ParameterIds::speed, 0.0f);
    setParameter (processor, ParameterIds::oversampling, 2.0f);
    setParameter (processor, ParameterIds::typeD, 1.0f);
    EXPECT_DOUBLE_EQ (c.inputGain.getValue(), 6.0);
    EXPECT_FALSE (c.speed.getToggleState());
    EXPECT_EQ (c.oversampling.getSelectedId(), 3);
    EXPECT_TRUE (c.types[3]->getToggleState());

    c.outputGain.setValue (-12.0, juce::sendNotificationSync);
    c.gainLock.setToggleState (false, juce::sendNotificationSync);
    c.oversampling.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::outputGain), -12.0f);
    EXPECT_FALSE (on (ParameterIds::gainLock));
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::oversampling), 3.0f);
}

TEST_F (EditorWindowTest, doubleClickValuesLieInsideTheirRanges)
{
    open();
    auto c = controls();
    const std::pair<juce::Slider*, double> cases[] = {
        { &c.highPass, 20.0 },    { &c.bias, 0.5 },       { &c.comp, 1.0 },      { &c.crosstalk, 1.0 },
        { &c.lowPass, 20000.0 },  { &c.inputGain, 0.0 }, { &c.outputGain, 0.0 },
    };

    for (const auto& [slider, value] : cases)
    {
        EXPECT_TRUE (slider->isDoubleClickReturnEnabled()) << slider->getName();
        EXPECT_DOUBLE_EQ (slider->getDoubleClickReturnValue(), value) << slider->getName();
        EXPECT_GE (value, slider->getMinimum()) << slider->getName();
        EXPECT_LE (value, slider->getMaximum()) << slider->getName();
    }
}

// A double-click or an alt-click on a knob resets it. The high-pass filter's reset is its off
// position, 20 Hz: at the top of its range it would take away everything a track plays below
// 20 kHz.
TEST_F (EditorWindowTest, aDoubleClickOrAnAltClickResetsAKnob)
{
    TAVORINE_REQUIRE_DISPLAY()
    open();
    putOnDesktop();
    auto c = controls();

    struct Case
    {
        juce::Slider* knob;
        const char* id;
        float elsewhere, reset;
    };

    const Case cases[] = {
        { &c.highPass, ParameterIds::highPass, 440.0f, 20.0f },  { &c.bias, ParameterIds::bias, 0.2f, 0.5f },
        { &c.comp, ParameterIds::comp, 5.0f, 1.0f },             { &c.crosstalk, ParameterIds::crosstalk, 0.5f, 1.0f },
        { &c.lowPass, ParameterIds::lowPass, 1000.0f, 20000.0f }, { &c.inputGain, ParameterIds::inputGain, 6.0f, 0.0f },
        { &c.outputGain, ParameterIds::outputGain, -6.0f, 0.0f },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.id);
        const auto centre = mouse->centreOf (*k.knob);

        setParameter (processor, k.id, k.elsewhere);
        mouse->click (centre);
        mouse->click (centre);
        EXPECT_FLOAT_EQ (parameterValue (processor, k.id), k.reset) << "double-click";

        setParameter (processor, k.id, k.elsewhere);
        TestSupport::pumpMessages (500); // longer than a double-click takes
        mouse->click (centre, juce::ModifierKeys::altModifier);
        EXPECT_FLOAT_EQ (parameterValue (processor, k.id), k.reset) << "alt-click";
    }
}

// A knob's value bubble shows one decimal and the knob's unit. Hosts show the parameter's own
// text, which keeps its two decimals.
TEST_F (EditorWindowTest, theValueBubbleShowsOneDecimal)
{
    open();
    auto c = controls();

    struct Case
    {
        juce::Slider* knob;
        const char* id;
        float value;
        const char* bubble;
        const char* hostText;
    };

    const Case cases[] = {
        { &c.highPass, ParameterIds::highPass, 10738.3f, "10738.3 Hz", "10738.30" },
        { &c.bias, ParameterIds::bias, 0.11f, "0.1", "0.11" },
        { &c.comp, ParameterIds::comp, 3.27f, "3.3", "3.27" },
        { &c.crosstalk, ParameterIds::crosstalk, 0.72f, "0.7", "0.72" },
        { &c.lowPass, ParameterIds::lowPass, 1234.56f, "1234.6 Hz", "1234.56" },
        { &c.inputGain, ParameterIds::inputGain, -3.27f, "-3.3 dB", "-3.27" },
        { &c.outputGain, ParameterIds::outputGain, 12.04f, "12.0 dB", "12.04" },
        { &c.outputGain, ParameterIds::outputGain, -0.04f, "0.0 dB", "-0.04" },
    };

    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.id);
        setParameter (processor, k.id, k.value);
        // What the bubble shows while the knob is dragged.
        EXPECT_EQ (k.knob->getTextFromValue (k.knob->getValue()), juce::String (k.bubble));

        const auto* parameter = processor.getValueTreeState().getParameter (k.id);
        EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (k.hostText));
    }
}

//==============================================================================
TEST_F (EditorWindowTest, openingRecordsNothing)
{
    open();
    EXPECT_FALSE (controls().undo.isEnabled());
    EXPECT_FALSE (controls().redo.isEnabled());
    EXPECT_EQ (window().getHistory().undoSize(), 0u);
    EXPECT_TRUE (window().getHistory().isStateAActive());
}

TEST_F (EditorWindowTest, openingWithSeveralTypesOnLeavesTheLastOneAndRecordsNothing)
{
    setParameter (processor, ParameterIds::typeB, 1.0f);
    setParameter (processor, ParameterIds::typeE, 1.0f);
    open();
    EXPECT_EQ (typesOn(), 1);
    EXPECT_TRUE (on (ParameterIds::typeE));
    EXPECT_EQ (window().getHistory().undoSize(), 0u);
}

TEST_F (EditorWindowTest, aTypeClickIsOneStepAndLeavesOneTypeOn)
{
    open();
    auto c = controls();
    c.types[1]->triggerClick();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::typeB));
    EXPECT_EQ (typesOn(), 1);

    c.types[4]->triggerClick();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::typeE));
    EXPECT_EQ (typesOn(), 1);
    EXPECT_EQ (window().getHistory().undoSize(), 2u);

    c.types[4]->triggerClick(); // already on: stays on, nothing to record
    TestSupport::pumpMessages (50);
    EXPECT_EQ (window().getHistory().undoSize(), 2u);

    window().undo();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::typeB));
    EXPECT_EQ (typesOn(), 1);
    EXPECT_TRUE (c.redo.isEnabled()) << "applying the undo must not record a new step";
    EXPECT_EQ (window().getHistory().redoSize(), 1u);

    window().redo();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::typeE));
    EXPECT_EQ (window().getHistory().undoSize(), 2u);
}

TEST_F (EditorWindowTest, switchesAndOversamplingUndoAndRedo)
{
    open();
    auto c = controls();
    c.speed.triggerClick();
    TestSupport::pumpMessages (50);
    c.oversampling.setSelectedId (3); // as the drop-down menu does it
    TestSupport::pumpMessages (50);
    EXPECT_FALSE (on (ParameterIds::speed));
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::oversampling), 2.0f);
    EXPECT_EQ (window().getHistory().undoSize(), 2u);

    window().undo();
    TestSupport::pumpMessages (50);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::oversampling), 0.0f);
    window().undo();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::speed));
    EXPECT_TRUE (c.speed.getToggleState());
    EXPECT_FALSE (c.undo.isEnabled());

    window().redo();
    window().redo();
    TestSupport::pumpMessages (50);
    EXPECT_FALSE (on (ParameterIds::speed));
    EXPECT_EQ (c.oversampling.getSelectedId(), 3);
    EXPECT_FALSE (c.redo.isEnabled());
}

TEST_F (EditorWindowTest, changesTheHostMakesAreNoUndoSteps)
{
    open();
    setParameter (processor, ParameterIds::speed, 0.0f);
    setParameter (processor, ParameterIds::typeC, 1.0f);
    setParameter (processor, ParameterIds::oversampling, 3.0f);
    processor.getValueTreeState().getParameter (ParameterIds::comp)->setValueNotifyingHost (0.5f);
    TestSupport::pumpMessages (50);
    EXPECT_EQ (window().getHistory().undoSize(), 0u);
    EXPECT_FALSE (controls().undo.isEnabled());

    controls().gainLock.triggerClick();
    TestSupport::pumpMessages (50);
    EXPECT_EQ (window().getHistory().undoSize(), 1u);

    window().undo();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::gainLock));
    EXPECT_FALSE (on (ParameterIds::speed)) << "the host's change stays";
    EXPECT_TRUE (on (ParameterIds::typeC));
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::oversampling), 3.0f);
    EXPECT_FLOAT_EQ (processor.getValueTreeState().getParameter (ParameterIds::comp)->getValue(), 0.5f);
}

// A host that moves knobs only (automation, a recalled snapshot) reports nothing through the
// controls; its change must still stay when the user undoes a gesture made after it.
TEST_F (EditorWindowTest, knobChangesTheHostMakesStayThroughAnUndo)
{
    TAVORINE_REQUIRE_DISPLAY()
    open();
    putOnDesktop();
    auto c = controls();

    const std::pair<const char*, std::function<void()>> gestures[] = {
        { "switch click", [&] { c.gainLock.triggerClick(); } },
        { "knob drag",
          [&] {
              const auto start = mouse->centreOf (c.inputGain);
              mouse->press (start);
              mouse->dragTo (start.translated (0.0f, -30.0f));
              mouse->release (start.translated (0.0f, -30.0f));
          } },
    };

    for (const auto& [name, gesture] : gestures)
    {
        SCOPED_TRACE (name);
        setParameter (processor, ParameterIds::comp, 7.0f);
        setParameter (processor, ParameterIds::bias, 0.25f);
        TestSupport::pumpMessages (50);
        const auto undoneBefore = window().getHistory().undoSize();

        gesture();
        TestSupport::pumpMessages (50);
        EXPECT_EQ (window().getHistory().undoSize(), undoneBefore + 1) << "one step, the user's";

        window().undo();
        TestSupport::pumpMessages (50);
        EXPECT_TRUE (on (ParameterIds::gainLock));
        EXPECT_DOUBLE_EQ (c.inputGain.getValue(), 0.0);
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::comp), 7.0f) << "the host's change stays";
        EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::bias), 0.25f);

        setParameter (processor, ParameterIds::comp, 0.0f);
        setParameter (processor, ParameterIds::bias, 0.0f);
    }
}

TEST_F (EditorWindowTest, slotSwitchesRecordNothingAndKeepTheirSettings)
{
    open();
    auto c = controls();
    c.gainLock.triggerClick();
    TestSupport::pumpMessages (50);
    const auto recorded = window().getHistory().undoSize();

    window().switchToStateB();
    TestSupport::pumpMessages (50);
    EXPECT_EQ (c.slotA.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff2a2a2a));
    EXPECT_EQ (c.slotB.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff4a4a4a));
    c.types[2]->triggerClick();
    TestSupport::pumpMessages (50);

    window().switchToStateA();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::typeA)) << "the opening type";
    EXPECT_FALSE (on (ParameterIds::typeC));
    EXPECT_FALSE (on (ParameterIds::gainLock));
    EXPECT_EQ (window().getHistory().undoSize(), recorded + 1) << "only the type click";

    // The next gesture's undo returns to the A settings, not to B's.
    c.speed.triggerClick();
    TestSupport::pumpMessages (50);
    window().undo();
    TestSupport::pumpMessages (50);
    EXPECT_FALSE (on (ParameterIds::typeC));
    EXPECT_TRUE (on (ParameterIds::speed));
}

TEST_F (EditorWindowTest, bypassButtonFlipsPowerAsOneStepInsideAGesture)
{
    open();
    int gestures = 0;

    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        int& count;
        explicit GestureCounter (int& c) : count (c) {}
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { count += starting ? 1 : 0; }
    } counter { gestures };

    auto* power = processor.getValueTreeState().getParameter (ParameterIds::power);
    power->addListener (&counter);

    controls().bypass.triggerClick();
    TestSupport::pumpMessages (100);
    EXPECT_FALSE (on (ParameterIds::power));
    EXPECT_TRUE (window().isShowingBypassVeil());
    EXPECT_EQ (gestures, 1);
    EXPECT_EQ (window().getHistory().undoSize(), 1u);

    controls().bypass.triggerClick();
    TestSupport::pumpMessages (100);
    EXPECT_TRUE (on (ParameterIds::power));
    EXPECT_FALSE (window().isShowingBypassVeil());

    window().undo();
    EXPECT_FALSE (on (ParameterIds::power));
    power->removeListener (&counter);
}

// Every point of BYPASS toggles it, at every width. In a small window the window's resize corner
// overlaps the button's right end; there it gives way to the button, which shows whole, and from
// the rest of its area it still resizes the window.
class BypassAtWidth : public EditorWindowTest, public ::testing::WithParamInterface<int>
{
};

TEST_P (BypassAtWidth, everyPointOfTheButtonTogglesIt)
{
    TAVORINE_REQUIRE_DISPLAY()
    open();
    const auto width = GetParam();
    editor->setSize (width, EditorLayout::windowSizeFor ((double) width / 967.0).y);
    putOnDesktop();
    ASSERT_EQ (editor->getWidth(), width);

    // 5 x 5 points over the whole button, from its first pixel to its last (a point takes the
    // pixel it rounds to).
    auto& bypass = controls().bypass;
    juce::StringArray missed;

    for (int column = 0; column < 5; ++column)
        for (int row = 0; row < 5; ++row)
        {
            const auto inButton = juce::Point<float> ((float) (bypass.getWidth() - 1) * (float) column / 4.0f,
                                                      (float) (bypass.getHeight() - 1) * (float) row / 4.0f);
            const auto point = editor->getLocalPoint (&bypass, inButton);
            const auto before = on (ParameterIds::power);
            mouse->click (point);

            if (on (ParameterIds::power) == before)
                missed.add (point.toString());
        }

    EXPECT_TRUE (missed.isEmpty()) << missed.size() << " of 25 clicks did not toggle BYPASS, at " << missed.joinIntoString ("; ");
    EXPECT_EQ (editor->getWidth(), width) << "no click resized the window";

    // The corner draws nothing over the button.
    auto& resizeCorner = window().getResizeCorner();
    const auto buttonArea = editor->getLocalArea (&bypass, bypass.getLocalBounds()).getIntersection (editor->getLocalBounds());
    const auto withCorner = editor->createComponentSnapshot (buttonArea, true, 2.0f);
    resizeCorner.setVisible (false);
    const auto withoutCorner = editor->createComponentSnapshot (buttonArea, true, 2.0f);
    resizeCorner.setVisible (true);
    int differing = 0;

    for (int y = 0; y < withCorner.getHeight(); ++y)
        for (int x = 0; x < withCorner.getWidth(); ++x)
            differing += withCorner.getPixelAt (x, y) != withoutCorner.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0) << "pixels of BYPASS under the corner's lines";

    // The corner's outermost pixel still resizes the window: outwards, or inwards at the largest
    // size.
    const auto corner = juce::Point<float> ((float) width - 1.5f, (float) editor->getHeight() - 1.5f);
    const auto step = width < EditorLayout::maximumWidth ? 60.0f : -60.0f;
    mouse->press (corner);
    mouse->dragTo (corner + juce::Point<float> (step / 2.0f, step / 2.0f));
    mouse->dragTo (corner + juce::Point<float> (step, step));
    mouse->release (corner + juce::Point<float> (step, step));
    EXPECT_TRUE (step > 0 ? editor->getWidth() > width : editor->getWidth() < width) << editor->getWidth();
}

INSTANTIATE_TEST_SUITE_P (SmallestMiddleLargest, BypassAtWidth, ::testing::Values (241, 724, 1450));

//==============================================================================
TEST_F (EditorWindowTest, paintsTheTopBarAndTheBackgroundPicture)
{
    open();
    editor->setSize (967, 502);
    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    juce::Image expected (juce::Image::ARGB, 967, 502, true);
    {
        juce::Graphics g (expected);
        g.fillAll (juce::Colours::black);
        const auto background = juce::ImageCache::getFromMemory (BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize);
        g.drawImage (background, 0, 62, 967, 440, 0, 0, background.getWidth(), background.getHeight(), false);
    }

    EXPECT_EQ (shot.getPixelAt (5, 5), juce::Colours::black);
    EXPECT_EQ (shot.getPixelAt (950, 60), juce::Colours::black);

    // Where no control sits, the picture shows as it is.
    for (auto point : { juce::Point<int> (60, 150), juce::Point<int> (500, 100), juce::Point<int> (900, 150),
                        juce::Point<int> (120, 300), juce::Point<int> (700, 450) })
        EXPECT_EQ (shot.getPixelAt (point.x, point.y), expected.getPixelAt (point.x, point.y)) << point.toString();
}

TEST_F (EditorWindowTest, veilShowsAtOnceWhenOpenedWithPowerOffAndFollowsThePoll)
{
    setParameter (processor, ParameterIds::power, 0.0f);
    open();
    EXPECT_TRUE (window().isShowingBypassVeil());

    const auto veiled = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    setParameter (processor, ParameterIds::power, 1.0f);
    EXPECT_TRUE (window().isShowingBypassVeil()) << "the veil goes at the next tick, not at once";
    EXPECT_TRUE (TestSupport::pumpUntil ([this] { return ! window().isShowingBypassVeil(); }, 500));
    const auto clear = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    const auto point = juce::Point<int> (60, 150);
    const auto lit = clear.getPixelAt (point.x, point.y);
    const auto dark = veiled.getPixelAt (point.x, point.y);
    EXPECT_NEAR (dark.getBrightness(), lit.getBrightness() * 0.2f, 0.02f);
}

//==============================================================================
TEST_F (EditorWindowTest, aClickOnTheVeilSwitchesPowerOnButAClickOnAControlDoesNot)
{
    TAVORINE_REQUIRE_DISPLAY()
    setParameter (processor, ParameterIds::power, 0.0f);
    open();
    putOnDesktop();

    mouse->click (mouse->centreOf (controls().bias));
    EXPECT_FALSE (on (ParameterIds::power));

    mouse->click (mouse->centreOf (controls().statusLine));
    EXPECT_TRUE (on (ParameterIds::power));
    EXPECT_TRUE (window().isShowingBypassVeil()) << "until the next poll";
    EXPECT_TRUE (TestSupport::pumpUntil ([this] { return ! window().isShowingBypassVeil(); }, 500));

    mouse->click ({ 60.0f, 150.0f });
    EXPECT_TRUE (on (ParameterIds::power));
}

TEST_F (EditorWindowTest, helpTextsFollowThePointer)
{
    TAVORINE_REQUIRE_DISPLAY()
    open();
    putOnDesktop();
    auto c = controls();

    mouse->moveTo (mouse->centreOf (c.bias));
    EXPECT_EQ (c.statusLine.getText(), "BIAS: Controls tape saturation intensity");
    mouse->moveTo (mouse->centreOf (c.bypass));
    EXPECT_EQ (c.statusLine.getText(), "BYPASS: Toggle plugin bypass on/off");
    mouse->moveTo (mouse->centreOf (*c.types[5]));
    EXPECT_EQ (c.statusLine.getText(), "TYPE F: Tape machine type F");

    processor.setRateAndBufferSizeDetails (96000.0, 512);
    setParameter (processor, ParameterIds::oversampling, 2.0f);
    mouse->moveTo ({ 60.0f, 150.0f });
    EXPECT_EQ (c.statusLine.getText(), "SR: 96k | Oversampling: 4x");

    mouse->click (mouse->centreOf (c.info));
    EXPECT_FALSE (window().areHelpTextsEnabled());
    EXPECT_EQ (c.statusLine.getText(), "");
    mouse->moveTo (mouse->centreOf (c.comp));
    EXPECT_EQ (c.statusLine.getText(), "");

    // Stored at once, and seen by the next window.
    auto xml = juce::parseXML (settings.file());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PROPERTIES");
    auto* value = xml->getChildByAttribute ("name", "tooltipsEnabled");
    ASSERT_NE (value, nullptr);
    EXPECT_EQ (value->getStringAttribute ("val"), "0");

    mouse.reset();
    editor.reset();
    open();
    EXPECT_FALSE (window().areHelpTextsEnabled());
    EXPECT_FALSE (controls().info.getToggleState());
}

TEST_F (EditorWindowTest, aKnobDragIsOneStep)
{
    TAVORINE_REQUIRE_DISPLAY()
    open();
    putOnDesktop();
    auto& knob = controls().inputGain;
    const auto before = knob.getValue();

    const auto start = mouse->centreOf (knob);
    mouse->press (start);
    for (int i = 1; i <= 10; ++i)
        mouse->dragTo (start.translated (0.0f, -6.0f * (float) i));
    mouse->release (start.translated (0.0f, -60.0f));
    TestSupport::pumpMessages (50);

    const auto after = knob.getValue();
    ASSERT_GT (after, before);
    EXPECT_EQ (window().getHistory().undoSize(), 1u);

    // A second drag undoes to the state between the two, not to the opening state.
    mouse->press (start);
    mouse->dragTo (start.translated (0.0f, 30.0f));
    mouse->release (start.translated (0.0f, 30.0f));
    TestSupport::pumpMessages (50);
    window().undo();
    EXPECT_DOUBLE_EQ (knob.getValue(), after);
    window().redo();
    window().undo();
    window().undo();
    EXPECT_DOUBLE_EQ (knob.getValue(), before);
}

TEST_F (EditorWindowTest, aboutBoxOpensCentredInRealPixelsWhereItFits)
{
    TAVORINE_REQUIRE_DISPLAY()
    open();
    editor->setSize (967, 502);
    putOnDesktop();
    controls().logo.onClick();
    auto* about = window().getAboutDialog();
    ASSERT_NE (about, nullptr);
    EXPECT_TRUE (about->isVisible());
    EXPECT_EQ (about->getBounds(), juce::Rectangle<int> (967 / 2 - 170, 502 / 2 - 145, 340, 290));
    EXPECT_TRUE (about->getTransform().isIdentity());
    EXPECT_EQ (window().getAboutOverlay()->getBounds(), editor->getLocalBounds());

    EXPECT_TRUE (about->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (about->isVisible());
    EXPECT_FALSE (window().getAboutOverlay()->isVisible());

    editor->setSize (1450, 753);
    controls().logo.onClick();
    EXPECT_EQ (window().getAboutDialog(), about) << "the same panel again";
    EXPECT_EQ (about->getBounds(), juce::Rectangle<int> (1450 / 2 - 170, 753 / 2 - 145, 340, 290));
    EXPECT_TRUE (about->isVisible());
}

TEST_F (EditorWindowTest, closingDuringAKnobDragEndsTheHostGesture)
{
    TAVORINE_REQUIRE_DISPLAY()
    struct GestureBalance : juce::AudioProcessorParameter::Listener
    {
        int open = 0;
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { open += starting ? 1 : -1; }
    } balance;

    auto* bias = processor.getValueTreeState().getParameter (ParameterIds::bias);
    bias->addListener (&balance);

    open();
    putOnDesktop();
    const auto start = mouse->centreOf (controls().bias);
    mouse->press (start);
    mouse->dragTo (start.translated (0.0f, -20.0f));
    EXPECT_EQ (balance.open, 1);

    mouse.reset();
    editor.reset();
    EXPECT_EQ (balance.open, 0);
    EXPECT_EQ (editor, nullptr);
    bias->removeListener (&balance);
}

//==============================================================================
// Closing the window must be clean whatever is open or going on in it.
TEST_F (EditorWindowTest, closesCleanlyInEveryState)
{
    TAVORINE_REQUIRE_DISPLAY()
    const std::pair<const char*, std::function<void()>> states[] = {
        { "idle", [] {} },
        { "About box open", [this] { controls().logo.onClick(); } },
        { "save dialog open", [this] { window().showSaveDialog(); } },
        { "delete dialog open",
          [this] {
              processor.getValueTreeState().state.setProperty ("Current_Selected_Preset", "Default", nullptr);
              window().showDeleteDialog();
          } },
        { "knob drag in progress",
          [this] {
              const auto start = mouse->centreOf (controls().bias);
              mouse->press (start);
              mouse->dragTo (start.translated (0.0f, -20.0f));
          } },
        { "preset menu open", [this] { mouse->click (mouse->centreOf (controls().presetBrowser)); } },
        { "gesture pending", [this] { controls().speed.triggerClick(); } },
    };

    for (const auto& [name, enterState] : states)
    {
        SCOPED_TRACE (name);
        open();
        putOnDesktop();
        enterState();
        TestSupport::pumpMessages (30);
        mouse.reset();
        editor.reset();
        TestSupport::pumpMessages (100);
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}

//==============================================================================
// Wheel notches that follow each other closely on one knob are one undo step; another knob or a
// pause starts the next.
TEST_F (EditorWindowTest, aWheelBurstOnOneKnobIsOneStep)
{
    TAVORINE_REQUIRE_DISPLAY()

    struct Burst
    {
        int knob; // 0 the output gain knob, 1 the input gain knob
        int notches;
        int pauseAfterMilliseconds;
    };

    struct Case
    {
        const char* name;
        std::vector<Burst> bursts;
        size_t steps;
    };

    const Case cases[] = {
        { "fifteen notches on one knob", { { 0, 15, 0 } }, 1 },
        { "notches on one knob, then on another", { { 0, 5, 0 }, { 1, 5, 0 } }, 2 },
        { "two bursts on one knob with a pause between", { { 0, 5, 600 }, { 0, 5, 0 } }, 2 },
    };

    for (const auto& [name, bursts, steps] : cases)
    {
        SCOPED_TRACE (name);
        open();
        putOnDesktop();
        auto c = controls();
        juce::Slider* knobs[] = { &c.outputGain, &c.inputGain };

        for (const auto& burst : bursts)
        {
            for (int notch = 0; notch < burst.notches; ++notch)
            {
                mouse->wheel (mouse->centreOf (*knobs[burst.knob]), 0.1f);
                TestSupport::pumpMessages (20);
            }

            TestSupport::pumpMessages (burst.pauseAfterMilliseconds);
        }

        ASSERT_GT (c.outputGain.getValue(), 0.0);
        EXPECT_TRUE (TestSupport::pumpUntil ([&] { return window().getHistory().undoSize() >= steps; }, 3000));
        TestSupport::pumpMessages (2 * UndoRecorder::burstGapMilliseconds);
        EXPECT_EQ (window().getHistory().undoSize(), steps);

        for (size_t step = 0; step < steps; ++step)
            window().undo();

        EXPECT_DOUBLE_EQ (c.outputGain.getValue(), 0.0);
        EXPECT_DOUBLE_EQ (c.inputGain.getValue(), 0.0);

        mouse.reset();
        editor.reset();
        TestSupport::pumpMessages (20);
    }
}

// A busy window reads a click and the next press from the windowing system in one go, before
// the message loop turns. The gesture that press starts is a step of its own, and so is the
// click before it.
TEST_F (EditorWindowTest, aGestureStartedRightAfterAClickLeavesTheClickAStep)
{
    TAVORINE_REQUIRE_DISPLAY()

    const std::pair<const char*, std::function<void (Mouse&, juce::Slider&)>> nextGestures[] = {
        { "knob drag",
          [] (Mouse& mouse, juce::Slider& knob) {
              const auto start = mouse.centreOf (knob);
              mouse.press (start);
              mouse.dragTo (start.translated (0.0f, -30.0f));
              mouse.release (start.translated (0.0f, -30.0f));
          } },
        { "wheel notch", [] (Mouse& mouse, juce::Slider& knob) { mouse.wheel (mouse.centreOf (knob), 0.1f); } },
    };

    for (const auto& [name, nextGesture] : nextGestures)
    {
        SCOPED_TRACE (name);
        setParameter (processor, ParameterIds::gainLock, 1.0f);
        setParameter (processor, ParameterIds::inputGain, 0.0f);
        open();
        putOnDesktop();
        auto c = controls();

        mouse->click (mouse->centreOf (c.gainLock));
        nextGesture (*mouse, c.inputGain);
        ASSERT_FALSE (on (ParameterIds::gainLock));
        ASSERT_GT (c.inputGain.getValue(), 0.0);

        EXPECT_TRUE (TestSupport::pumpUntil ([this] { return window().getHistory().undoSize() >= 2; }, 3000));
        TestSupport::pumpMessages (2 * UndoRecorder::burstGapMilliseconds);
        EXPECT_EQ (window().getHistory().undoSize(), 2u);

        window().undo();
        EXPECT_DOUBLE_EQ (c.inputGain.getValue(), 0.0);
        EXPECT_FALSE (on (ParameterIds::gainLock)) << "the click is a step of its own";
        window().undo();
        EXPECT_TRUE (on (ParameterIds::gainLock)) << "the click can be undone";

        mouse.reset();
        editor.reset();
        TestSupport::pumpMessages (20);
    }
}

// Another instance's state, recalled by the host while the window is open, is where the next
// gesture starts from: its undo returns to the recalled state, not to the one before it.
TEST_F (EditorWindowTest, aStateRecalledFromAnotherInstanceStaysThroughAnUndo)
{
    MorvaneAudioProcessor other;
    setParameter (other, ParameterIds::comp, 5.0f);
    setParameter (other, ParameterIds::speed, 0.0f);
    setParameter (other, ParameterIds::typeD, 1.0f);
    setParameter (other, ParameterIds::typeA, 0.0f);
    juce::MemoryBlock recalled;
    other.getStateInformation (recalled);

    open();
    processor.setStateInformation (recalled.getData(), (int) recalled.getSize());
    TestSupport::pumpMessages (50);
    EXPECT_EQ (window().getHistory().undoSize(), 0u);

    controls().gainLock.triggerClick();
    TestSupport::pumpMessages (50);
    ASSERT_EQ (window().getHistory().undoSize(), 1u);

    window().undo();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::gainLock));
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::comp), 5.0f);
    EXPECT_FALSE (on (ParameterIds::speed));
    EXPECT_TRUE (on (ParameterIds::typeD));
    EXPECT_EQ (typesOn(), 1);
}

// Automation arrives on the host's audio thread; it stays through the undo of a later click too.
TEST_F (EditorWindowTest, automationFromAnotherThreadStaysThroughAnUndo)
{
    open();
    std::thread automation ([this] {
        auto* comp = processor.getValueTreeState().getParameter (ParameterIds::comp);
        comp->setValueNotifyingHost (comp->convertTo0to1 (6.0f));
    });
    automation.join();
    TestSupport::pumpMessages (150);

    controls().gainLock.triggerClick();
    TestSupport::pumpMessages (50);
    window().undo();
    EXPECT_TRUE (on (ParameterIds::gainLock));
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::comp), 6.0f);
}

// Undo straight after wheel notches takes the whole burst back at once.
TEST_F (EditorWindowTest, undoRightAfterAWheelBurstTakesItBack)
{
    TAVORINE_REQUIRE_DISPLAY()
    open();
    putOnDesktop();
    auto& knob = controls().bias;

    for (int notch = 0; notch < 4; ++notch)
        mouse->wheel (mouse->centreOf (knob), 0.1f);

    ASSERT_GT (knob.getValue(), 0.0);
    window().undo();
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.0);
    EXPECT_EQ (window().getHistory().redoSize(), 1u);
    TestSupport::pumpMessages (2 * UndoRecorder::burstGapMilliseconds);
    EXPECT_EQ (window().getHistory().undoSize(), 0u) << "the burst is not recorded again";
    EXPECT_EQ (window().getHistory().redoSize(), 1u);
}

// A window closed while its strips are still decoding waits for the running decode only, and the
// next window finds what was decoded.
TEST_F (EditorWindowTest, closesWhileItsStripsAreStillDecoding)
{
    juce::ImageCache::releaseUnusedImages();
    editor = std::make_unique<MorvaneAudioProcessorEditor> (processor);
    ASSERT_TRUE (window().isLoadingPictures());
    editor.reset();
    TestSupport::pumpMessages (50);

    open();
    for (size_t knob = 0; knob < 7; ++knob)
        EXPECT_TRUE (window().knobShowsItsStrip (knob)) << knob;
}

//==============================================================================
// The About panel can be closed with the mouse whatever the window's size: its close box lies
// inside the window, and a click on it closes panel and dimming.
class AboutBoxAtWidth : public EditorWindowTest, public ::testing::WithParamInterface<int>
{
};

TEST_P (AboutBoxAtWidth, closesByItsCloseBox)
{
    TAVORINE_REQUIRE_DISPLAY()
    open();
    const auto width = GetParam();
    editor->setSize (width, EditorLayout::windowSizeFor ((double) width / 967.0).y);
    putOnDesktop();

    controls().logo.onClick();
    auto* about = window().getAboutDialog();
    ASSERT_NE (about, nullptr);
    const auto panel = editor->getLocalArea (about, about->getLocalBounds());
    EXPECT_TRUE (editor->getLocalBounds().contains (panel)) << panel.toString();

    const auto closeBox = AboutDialog::closeBoxFor ((float) about->getWidth(), (float) about->getHeight());
    const auto centre = editor->getLocalPoint (about, closeBox.getCentre());
    ASSERT_TRUE (editor->getLocalBounds().toFloat().contains (centre)) << centre.toString();

    mouse->click (centre);
    EXPECT_FALSE (about->isVisible());
    EXPECT_FALSE (window().getAboutOverlay()->isVisible());
}

INSTANTIATE_TEST_SUITE_P (SmallWindows, AboutBoxAtWidth, ::testing::Values (241, 300, 328, 725));

// A host may shrink the window to nothing for a moment while the About panel is open. The panel
// keeps a transform that can be undone (a shrink to nothing cannot), and is in its place again
// once the window has a size.
TEST_F (EditorWindowTest, aboutPanelOutlastsAWindowShrunkToNothing)
{
    open();
    controls().logo.onClick();
    auto* about = window().getAboutDialog();
    ASSERT_NE (about, nullptr);

    for (const auto& size : { juce::Point<int> { 0, 0 }, juce::Point<int> { 0, 376 }, juce::Point<int> { 724, 0 } })
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);
        EXPECT_FALSE (about->getTransform().isSingularity());
    }

    editor->setSize (724, 376);
    EXPECT_TRUE (about->getTransform().isIdentity());
    EXPECT_EQ (about->getBounds(), juce::Rectangle<int> (724 / 2 - 170, 376 / 2 - 145, 340, 290));
}

//==============================================================================
// Every control with a help text shows it while the pointer rests on its centre.
TEST_F (EditorWindowTest, everyControlShowsItsHelpTextUnderThePointer)
{
    TAVORINE_REQUIRE_DISPLAY()
    open();
    editor->setSize (967, 502);
    putOnDesktop();
    auto c = controls();

    const std::pair<juce::Component*, const char*> cases[] = {
        { &c.bias, "BIAS: Controls tape saturation intensity" },
        { &c.comp, "COMP: Tape compression amount (0 to 10)" },
        { &c.crosstalk, "CROSSTALK: Stereo crosstalk amount" },
        { &c.highPass, "HPF: High-pass filter (20-20000 Hz)" },
        { &c.lowPass, "LPF: Low-pass filter (20-20000 Hz)" },
        { &c.inputGain, "INPUT: Input gain (-24 to +24 dB)" },
        { &c.outputGain, "OUTPUT: Output gain (-24 to +24 dB)" },
        { &c.speed, "SPEED: Toggle tape speed" },
        { &c.gainLock, "GAIN LOCK: Lock input/output gain relationship" },
        { &c.power, "POWER: Toggle plugin processing on/off" },
        { c.types[0], "TYPE A: Tape machine type A" },
        { c.types[1], "TYPE B: Tape machine type B" },
        { c.types[2], "TYPE C: Tape machine type C" },
        { c.types[3], "TYPE D: Tape machine type D" },
        { c.types[4], "TYPE E: Tape machine type E" },
        { c.types[5], "TYPE F: Tape machine type F" },
        { &c.oversampling, "OVX: Oversampling multiplier (1x / 2x / 4x / 8x)" },
        { &c.undo, "UNDO: Revert last parameter change" },
        { &c.redo, "REDO: Restore last undone change" },
        { &c.heart, "FAVORITE: Toggle favorite for current preset" },
        { &c.previous, "PREV: Load previous preset" },
        { &c.next, "NEXT: Load next preset" },
        { &c.save, "SAVE: Save current settings as preset" },
        { &c.remove, "DELETE: Delete current preset" },
        { &c.slotA, "A/B COMPARE: Switch to state A" },
        { &c.slotB, "A/B COMPARE: Switch to state B" },
        { &c.logo, "Click for About and Plugin Info" },
        { &c.bypass, "BYPASS: Toggle plugin bypass on/off" },
    };

    const auto openBackground = juce::Point<float> (60.0f, 150.0f);

    for (const auto& [control, text] : cases)
    {
        mouse->moveTo (openBackground);
        EXPECT_TRUE (c.statusLine.getText().startsWith ("SR: ")) << text;
        mouse->moveTo (mouse->centreOf (*control));
        EXPECT_EQ (c.statusLine.getText(), juce::String (text));
    }
}

//==============================================================================
TEST_F (EditorWindowTest, presetDialogsOpenOverTheWindow)
{
    TAVORINE_REQUIRE_DISPLAY()
    processor.getValueTreeState().state.setProperty ("Current_Selected_Preset", "Default", nullptr);
    open();
    editor->setTopLeftPosition (40, 30);
    editor->setVisible (true);
    editor->addToDesktop (0);
    TestSupport::pumpMessages (50);

    for (auto show : { &EditorTestAccess::showSaveDialog, &EditorTestAccess::showDeleteDialog })
    {
        auto door = window();
        (door.*show)();
        TestSupport::pumpMessages (50);
        auto* dialog = window().getOpenPresetDialog();
        ASSERT_NE (dialog, nullptr);
        const auto centre = dialog->getScreenBounds().getCentre();
        const auto windowCentre = editor->getScreenBounds().getCentre();
        EXPECT_LE (std::abs (centre.x - windowCentre.x), 1) << dialog->getName();
        EXPECT_LE (std::abs (centre.y - windowCentre.y), 1) << dialog->getName();
    }
}

// A dialog's answer concerns that dialog only: the first dialog's late answer leaves the second
// open.
TEST_F (EditorWindowTest, aDialogsAnswerLeavesTheNextDialogOpen)
{
    TAVORINE_REQUIRE_DISPLAY()
    processor.getValueTreeState().state.setProperty ("Current_Selected_Preset", "Default", nullptr);
    open();
    putOnDesktop();

    window().showSaveDialog();
    TestSupport::pumpMessages (20);
    window().showDeleteDialog();
    auto* second = window().getOpenPresetDialog();
    ASSERT_NE (second, nullptr);
    TestSupport::pumpMessages (100);
    EXPECT_EQ (window().getOpenPresetDialog(), second);
    ASSERT_NE (window().getOpenPresetDialog(), nullptr);
    EXPECT_EQ (window().getOpenPresetDialog()->getName(), "Delete Preset");
}

//==============================================================================
// On a display that draws at more pixels than the window has (twice as many, or a fraction more)
// the face is as sharp as the picture: the same pixels as the picture drawn straight into the
// display's pixels that the face covers.
TEST_F (EditorWindowTest, theFaceIsDrawnAtThePhysicalPixelScale)
{
    open();
    const auto picture = juce::ImageCache::getFromMemory (BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize);

    // Windows that cover whole pixels of the display, with a face whose top edge falls between
    // two (at 1.25 x 724, 1.5 x 840 and 1.75 x 724) or on one.
    const std::pair<float, int> cases[] = { { 2.0f, 967 }, { 2.0f, 724 }, { 1.25f, 724 }, { 1.5f, 840 }, { 1.75f, 724 } };

    for (const auto& [scale, width] : cases)
    {
        SCOPED_TRACE (juce::String (scale) + " x " + juce::String (width));
        const auto size = EditorLayout::windowSizeFor ((double) width / 967.0);
        ASSERT_EQ (size.x, width);
        editor->setSize (size.x, size.y);
        // A first paint at scale 1, as a window shown on the other of two displays would have had.
        editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        const auto shot = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);

        const auto ratio = (float) width / 967.0f;
        const auto face = juce::Rectangle<int> (0, EditorLayout::topBarHeightFor (ratio), size.x, size.y - EditorLayout::topBarHeightFor (ratio));
        const auto pixels = (face.toFloat() * scale).toNearestIntEdges();
        juce::Image expected (juce::Image::ARGB, shot.getWidth(), shot.getHeight(), true);
        {
            juce::Graphics g (expected);
            g.fillAll (juce::Colours::black);
            g.drawImage (picture, pixels.getX(), pixels.getY(), pixels.getWidth(), pixels.getHeight(), 0, 0, picture.getWidth(),
                         picture.getHeight(), false);
        }

        // Open areas of the face, in design units: no control covers them.
        const juce::Rectangle<int> areas[] = { { 40, 120, 90, 50 }, { 460, 80, 60, 40 }, { 880, 120, 60, 60 }, { 100, 270, 40, 30 } };
        int worst = 0;

        for (const auto& area : areas)
        {
            const auto onDisplay = (area.toFloat() * ratio * scale).toNearestInt();

            for (int y = onDisplay.getY(); y < onDisplay.getBottom(); ++y)
                for (int x = onDisplay.getX(); x < onDisplay.getRight(); ++x)
                {
                    const auto seen = shot.getPixelAt (x, y), wanted = expected.getPixelAt (x, y);
                    worst = juce::jmax (worst, std::abs (seen.getRed() - wanted.getRed()) + std::abs (seen.getGreen() - wanted.getGreen())
                                                   + std::abs (seen.getBlue() - wanted.getBlue()));
                }
        }

        EXPECT_LE (worst, 3);
    }
}

TEST_F (EditorWindowTest, theFaceOwesNothingToWhatItsMemoryHeldBefore)
{
    // The face is scaled into a picture of its own once per size. Whatever bytes that picture's
    // memory held before must not show: the allocator is told to fill new memory with one byte,
    // then with another, and the window must look the same both times.
    open();
    mallopt (M_MMAP_THRESHOLD, 32 * 1024 * 1024); // from the heap, where the filling applies
    const auto small = EditorLayout::windowSizeFor (724.0 / 967.0);
    const auto large = EditorLayout::windowSizeFor (1.0);

    const auto faceWith = [&] (int filling)
    {
        mallopt (M_PERTURB, filling);
        editor->setSize (large.x, large.y);
        editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        editor->setSize (small.x, small.y);
        return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    };

    const auto first = faceWith (0x0f);
    const auto second = faceWith (0xf0);
    mallopt (M_PERTURB, 0);

    int differing = 0;

    for (int y = EditorLayout::topBarHeightFor (724.0f / 967.0f); y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
                ++differing;

    EXPECT_EQ (differing, 0);
}

//==============================================================================
// A host's window with the plug-in's window in it, scaled by the host's content scale as the
// VST3 client scales it: the editor gets the scale as its transform, and the host's window takes
// the size of the scaled editor.
class ScalingHostWindow : public juce::Component
{
public:
    explicit ScalingHostWindow (juce::AudioProcessorEditor& editorToHold) : editor (editorToHold)
    {
        addAndMakeVisible (editor);
        setContentScale (1.0f);
        setTopLeftPosition (0, 0);
        addToDesktop (0);
        setVisible (true);
    }

    ~ScalingHostWindow() override { removeChildComponent (&editor); }

    void setContentScale (float scale)
    {
        editor.setScaleFactor (scale);
        editor.setTopLeftPosition (0, 0);
        setSize (editor.getBoundsInParent().getWidth(), editor.getBoundsInParent().getHeight());
    }

private:
    juce::AudioProcessorEditor& editor;
};

// A host that draws the window at a larger scale gets the preset menus at that scale too: each
// 270 of the window's pixels wide, the category menu 5 below the field, the sub-menu 5 right of
// its row. The desktop's own scale multiplies in, as it does for the window. Places are compared
// in the desktop's pixels, to within the pixel that rounding to the menus' own pixels may cost.
TEST_F (EditorWindowTest, thePresetMenusAreDrawnAtTheWindowsScale)
{
    TAVORINE_REQUIRE_DISPLAY()
    processor.getValueTreeState().state.setProperty ("Current_Selected_Preset", "Default", nullptr);
    open();

    struct DesktopScaleRestorer
    {
        ~DesktopScaleRestorer() { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
    } restorer;

    ScalingHostWindow host (*editor);
    Mouse hostMouse (host);
    auto& field = controls().presetBrowser.getSelector();
    // Within one of the menus' own pixels, which rounding their places to them may cost.
    const auto near = [] (juce::Point<int> seen, juce::Point<float> wanted, float pixel)
    {
        return std::abs ((float) seen.x - wanted.x) <= pixel && std::abs ((float) seen.y - wanted.y) <= pixel;
    };

    struct Case
    {
        float host, desktop;
    };

    for (const auto [hostScale, desktopScale] : { Case { 1.0f, 1.0f }, Case { 1.5f, 1.0f }, Case { 2.0f, 1.0f },
                                                  Case { 1.0f, 1.0f }, Case { 1.5f, 1.25f } })
    {
        SCOPED_TRACE ("host scale " + juce::String (hostScale) + ", desktop scale " + juce::String (desktopScale));
        juce::Desktop::getInstance().setGlobalScaleFactor (desktopScale);
        host.setContentScale (hostScale);
        TestSupport::pumpMessages (100);
        ASSERT_EQ (host.getPeer()->getBounds().getWidth(), juce::roundToInt ((float) editor->getWidth() * hostScale * desktopScale));

        hostMouse.click (hostMouse.centreOf (field));
        ASSERT_TRUE (field.isMenuOpen());
        auto& menu = *field.menu;
        auto& subMenu = *menu.subMenu;
        ASSERT_TRUE (TestSupport::pumpUntil ([&] { return subMenu.isVisible(); }, 2000)) << "the current preset's category opens";
        ASSERT_NE (menu.getPeer(), nullptr);
        ASSERT_NE (subMenu.getPeer(), nullptr);

        // In the desktop's pixels (the peers'): one of the window's pixels is this many.
        const auto scale = hostScale * desktopScale;
        const auto toPeers = [desktopScale] (juce::Rectangle<float> onScreen) { return onScreen * desktopScale; };

        const auto menuOnDesktop = menu.getPeer()->getBounds();
        EXPECT_EQ (menuOnDesktop.getWidth(), juce::roundToInt (270.0f * scale));
        EXPECT_EQ (menuOnDesktop.getHeight(), juce::roundToInt ((float) menu.getHeight() * scale));
        const auto fieldOnDesktop = toPeers (field.localAreaToGlobal (field.getLocalBounds().toFloat()));
        EXPECT_TRUE (near (menuOnDesktop.getPosition(), fieldOnDesktop.getBottomLeft().translated (0.0f, 5.0f * scale), scale))
            << menuOnDesktop.toString() << " below " << fieldOnDesktop.toString();

        const auto row = toPeers (menu.localAreaToGlobal (menu.rowBounds (menu.expandedIndex).toFloat()));
        const auto subMenuOnDesktop = subMenu.getPeer()->getBounds();
        EXPECT_EQ (subMenuOnDesktop.getWidth(), juce::roundToInt (270.0f * scale));
        EXPECT_EQ (subMenuOnDesktop.getHeight(), juce::roundToInt ((float) subMenu.getHeight() * scale));
        EXPECT_TRUE (near (subMenuOnDesktop.getPosition(), row.getTopRight().translated (5.0f * scale, -7.0f * scale), scale))
            << subMenuOnDesktop.toString() << " beside " << row.toString();

        field.closeMenu();
        TestSupport::pumpMessages (20);
    }
}

//==============================================================================
// A host may give the window any size. The design space is then scaled by the one ratio that
// fits both ways (within the size limits) and centred; the rest is the background colour. So the
// window's content is the window of that ratio, and the controls stay on their art.
struct OffRatioCase
{
    juce::Point<int> size;
    juce::Point<int> content; // the window of the ratio that fits
    juce::Point<int> offset;
};

void PrintTo (const OffRatioCase& c, std::ostream* out)
{
    *out << c.size.x << " x " << c.size.y;
}

class EditorAtOffRatioSize : public EditorWindowTest, public ::testing::WithParamInterface<OffRatioCase>
{
};

TEST_P (EditorAtOffRatioSize, keepsTheControlsOnTheArtAndFillsTheRest)
{
    const auto [size, content, offset] = GetParam();
    open();

    // The resize corner sits in the window's corner, not the content's.
    const auto resizeTo = [this] (juce::Point<int> newSize) {
        editor->setSize (newSize.x, newSize.y);
        window().getResizeCorner().setVisible (false);
    };

    resizeTo (content);
    const auto reference = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto ratio = (float) content.x / 967.0f;
    const auto referenceTransform = controls().bias.getTransform();

    resizeTo (size);
    EXPECT_EQ (controls().bias.getTransform(), referenceTransform.translated ((float) offset.x, (float) offset.y));
    EXPECT_FLOAT_EQ ((float) window().getSettings()->getDoubleValue ("sizeRatio"), ratio);
    const auto shot = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);

    // Drawn through a transform that is shifted by whole pixels, the film strips resample with
    // rounding a level apart here and there; a control off its art differs by far more.
    int differing = 0;

    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
        {
            const auto inside = juce::Rectangle<int> (offset.x, offset.y, content.x, content.y).contains (x, y);
            const auto wanted = inside ? reference.getPixelAt (x - offset.x, y - offset.y) : juce::Colours::black;
            const auto seen = shot.getPixelAt (x, y);
            const auto difference = juce::jmax (std::abs (seen.getRed() - wanted.getRed()), std::abs (seen.getGreen() - wanted.getGreen()),
                                                std::abs (seen.getBlue() - wanted.getBlue()));
            differing += difference > 2 ? 1 : 0;
        }

    EXPECT_EQ (differing, 0);
}

INSTANTIATE_TEST_SUITE_P (HostSizes, EditorAtOffRatioSize,
                          ::testing::Values (OffRatioCase { { 1200, 666 }, { 1200, 623 }, { 0, 21 } },
                                             OffRatioCase { { 1200, 400 }, { 771, 400 }, { 214, 0 } },
                                             OffRatioCase { { 2000, 1000 }, { 1450, 753 }, { 275, 123 } },
                                             OffRatioCase { { 700, 700 }, { 700, 363 }, { 0, 168 } }));

//==============================================================================
// The window's film strips are large; a first window does not wait for them. It shows its face
// and every control at once, and each knob and the meters as their strips arrive. A window
// opened while the strips are cached shows everything at once and starts no decoding thread.
TEST_F (EditorWindowTest, aFirstWindowShowsItsFaceAtOnceAndEachStripAsItArrives)
{
    juce::ImageCache::releaseUnusedImages();
    const PictureLoader::Picture biasStrip { BinaryData::Bias_x129_png, BinaryData::Bias_x129_pngSize };
    ASSERT_FALSE (PictureLoader::isCached (biasStrip));

    editor = std::make_unique<MorvaneAudioProcessorEditor> (processor);
    editor->setSize (967, 502);
    EXPECT_GT (window().decodingThreads(), 0);
    EXPECT_EQ (window().getMeter(), nullptr);

    for (size_t knob = 0; knob < 7; ++knob)
        EXPECT_FALSE (window().knobShowsItsStrip (knob)) << knob;

    const auto early = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto picture = juce::ImageCache::getFromMemory (BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize);
    juce::Image face (juce::Image::ARGB, 967, 502, true);
    {
        juce::Graphics g (face);
        g.fillAll (juce::Colours::black);
        g.drawImage (picture, 0, 62, 967, 440, 0, 0, picture.getWidth(), picture.getHeight(), false);
    }

    // The face is there, the knob not yet: its place shows the face.
    const auto knobCentre = controls().bias.getBoundsInParent().getCentre();
    EXPECT_EQ (early.getPixelAt (60, 150), face.getPixelAt (60, 150));
    EXPECT_EQ (early.getPixelAt (knobCentre.x, knobCentre.y), face.getPixelAt (knobCentre.x, knobCentre.y));

    ASSERT_TRUE (TestSupport::pumpUntil ([this] { return ! window().isLoadingPictures(); }, 10000));
    EXPECT_EQ (window().decodingThreads(), 0);
    EXPECT_NE (window().getMeter(), nullptr);

    for (size_t knob = 0; knob < 7; ++knob)
        EXPECT_TRUE (window().knobShowsItsStrip (knob)) << knob;

    const auto complete = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    EXPECT_NE (complete.getPixelAt (knobCentre.x, knobCentre.y), face.getPixelAt (knobCentre.x, knobCentre.y)) << "the knob shows";

    editor.reset();
    editor = std::make_unique<MorvaneAudioProcessorEditor> (processor);
    EXPECT_FALSE (window().isLoadingPictures());
    EXPECT_EQ (window().decodingThreads(), 0);
    EXPECT_NE (window().getMeter(), nullptr);

    for (size_t knob = 0; knob < 7; ++knob)
        EXPECT_TRUE (window().knobShowsItsStrip (knob)) << knob;

    // The reopened window looks as the first one did once complete, its needle meters included.
    editor->setSize (967, 502);
    const auto reopened = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto meterArea = controls().vuMeter.getBoundsInParent();
    int differing = 0;

    for (int y = meterArea.getY(); y < meterArea.getBottom(); ++y)
        for (int x = meterArea.getX(); x < meterArea.getRight(); ++x)
            differing += reopened.getPixelAt (x, y) != complete.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0) << "the needle meters show";
}

TEST (EditorPictures, nothingIsDecodedBeforeAWindowOpens)
{
    juce::ImageCache::releaseUnusedImages();
    MorvaneAudioProcessor processor;
    TestSupport::pumpMessages (50);

    const PictureLoader::Picture pictures[] = {
        { BinaryData::Tape_Machine_BG_png, BinaryData::Tape_Machine_BG_pngSize },
        { BinaryData::VU1_x76_png, BinaryData::VU1_x76_pngSize },
        { BinaryData::VU2_x76_png, BinaryData::VU2_x76_pngSize },
        { BinaryData::Bias_x129_png, BinaryData::Bias_x129_pngSize },
        { BinaryData::Comp_x129_png, BinaryData::Comp_x129_pngSize },
        { BinaryData::Crosswalk_x129_png, BinaryData::Crosswalk_x129_pngSize },
        { BinaryData::LowPass_x129_png, BinaryData::LowPass_x129_pngSize },
        { BinaryData::HighPass_x129_png, BinaryData::HighPass_x129_pngSize },
        { BinaryData::Input_129_png, BinaryData::Input_129_pngSize },
        { BinaryData::Output_129_png, BinaryData::Output_129_pngSize },
        { BinaryData::Power_png, BinaryData::Power_pngSize },
    };

    for (const auto& picture : pictures)
        EXPECT_FALSE (PictureLoader::isCached (picture));
}
} // namespace
