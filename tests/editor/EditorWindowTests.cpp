#include "BinaryData.h"
#include "EditorTestSupport.h"
#include "editor/EditorLayout.h"
#include "editor/StatusLine.h"

namespace
{
using namespace EditorTesting;

class EditorWindowTest : public ::testing::Test
{
protected:
    void open()
    {
        editor = std::make_unique<MorvaneAudioProcessorEditor> (processor);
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

    MorvaneAudioProcessorEditor::Controls controls() { return editor->controls(); }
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
    editor->setSize (500, 260); // the window opens at 725: change size so 725 is laid out anew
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
    EXPECT_DOUBLE_EQ (editor->getSettings()->getDoubleValue ("sizeRatio"), (double) ratio);

    // Every child of the window is accounted for: the controls above, the status line, and the
    // framework's resize corner.
    EXPECT_EQ (editor->getNumChildComponents(), (int) std::size (expected) + 2);
}

INSTANTIATE_TEST_SUITE_P (Widths, EditorLayoutAtWidth, ::testing::Values (241, 725, 967, 1450));

//==============================================================================
TEST_F (EditorWindowTest, opensAtThreeQuartersOnAFreshInstall)
{
    open();
    EXPECT_EQ (editor->getWidth(), 725);
    EXPECT_EQ (editor->getHeight(), 376);
    EXPECT_FLOAT_EQ ((float) editor->getSettings()->getDoubleValue ("sizeRatio"), 0.7497415f);
    EXPECT_FLOAT_EQ (controls().statusLine.getFont().getHeight(), 14.0f) << "styled after the first layout";
    EXPECT_TRUE (editor->areHelpTextsEnabled());
    EXPECT_EQ (controls().statusLine.getText(), "SR: 44.1k | Oversampling: OFF");
}

TEST_F (EditorWindowTest, opensAtTheStoredSize)
{
    const std::pair<juce::var, juce::Point<int>> cases[] = {
        { 1.0, { 967, 502 } },   { 1.5, { 1450, 753 } }, { 0.0, { 725, 376 } },
        { -2.0, { 725, 376 } },  { 9.0, { 1450, 753 } }, { "rubbish", { 725, 376 } },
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
        { &c.highPass, 20000.0 }, { &c.bias, 0.5 },       { &c.comp, 1.0 },      { &c.crosstalk, 1.0 },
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

//==============================================================================
TEST_F (EditorWindowTest, openingRecordsNothing)
{
    open();
    EXPECT_FALSE (controls().undo.isEnabled());
    EXPECT_FALSE (controls().redo.isEnabled());
    EXPECT_EQ (editor->getHistory().undoSize(), 0u);
    EXPECT_TRUE (editor->getHistory().isStateAActive());
}

TEST_F (EditorWindowTest, openingWithSeveralTypesOnLeavesTheLastOneAndRecordsNothing)
{
    setParameter (processor, ParameterIds::typeB, 1.0f);
    setParameter (processor, ParameterIds::typeE, 1.0f);
    open();
    EXPECT_EQ (typesOn(), 1);
    EXPECT_TRUE (on (ParameterIds::typeE));
    EXPECT_EQ (editor->getHistory().undoSize(), 0u);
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
    EXPECT_EQ (editor->getHistory().undoSize(), 2u);

    c.types[4]->triggerClick(); // already on: stays on, nothing to record
    TestSupport::pumpMessages (50);
    EXPECT_EQ (editor->getHistory().undoSize(), 2u);

    editor->undo();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::typeB));
    EXPECT_EQ (typesOn(), 1);
    EXPECT_TRUE (c.redo.isEnabled()) << "applying the undo must not record a new step";
    EXPECT_EQ (editor->getHistory().redoSize(), 1u);

    editor->redo();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::typeE));
    EXPECT_EQ (editor->getHistory().undoSize(), 2u);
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
    EXPECT_EQ (editor->getHistory().undoSize(), 2u);

    editor->undo();
    TestSupport::pumpMessages (50);
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::oversampling), 0.0f);
    editor->undo();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::speed));
    EXPECT_TRUE (c.speed.getToggleState());
    EXPECT_FALSE (c.undo.isEnabled());

    editor->redo();
    editor->redo();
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
    EXPECT_EQ (editor->getHistory().undoSize(), 0u);
    EXPECT_FALSE (controls().undo.isEnabled());

    controls().gainLock.triggerClick();
    TestSupport::pumpMessages (50);
    EXPECT_EQ (editor->getHistory().undoSize(), 1u);

    editor->undo();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::gainLock));
    EXPECT_FALSE (on (ParameterIds::speed)) << "the host's change stays";
    EXPECT_TRUE (on (ParameterIds::typeC));
    EXPECT_FLOAT_EQ (parameterValue (processor, ParameterIds::oversampling), 3.0f);
}

TEST_F (EditorWindowTest, slotSwitchesRecordNothingAndKeepTheirSettings)
{
    open();
    auto c = controls();
    c.gainLock.triggerClick();
    TestSupport::pumpMessages (50);
    const auto recorded = editor->getHistory().undoSize();

    editor->switchToStateB();
    TestSupport::pumpMessages (50);
    EXPECT_EQ (c.slotA.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff2a2a2a));
    EXPECT_EQ (c.slotB.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff4a4a4a));
    c.types[2]->triggerClick();
    TestSupport::pumpMessages (50);

    editor->switchToStateA();
    TestSupport::pumpMessages (50);
    EXPECT_TRUE (on (ParameterIds::typeA)) << "the opening type";
    EXPECT_FALSE (on (ParameterIds::typeC));
    EXPECT_FALSE (on (ParameterIds::gainLock));
    EXPECT_EQ (editor->getHistory().undoSize(), recorded + 1) << "only the type click";

    // The next gesture's undo returns to the A settings, not to B's.
    c.speed.triggerClick();
    TestSupport::pumpMessages (50);
    editor->undo();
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
    EXPECT_TRUE (editor->isShowingBypassVeil());
    EXPECT_EQ (gestures, 1);
    EXPECT_EQ (editor->getHistory().undoSize(), 1u);

    controls().bypass.triggerClick();
    TestSupport::pumpMessages (100);
    EXPECT_TRUE (on (ParameterIds::power));
    EXPECT_FALSE (editor->isShowingBypassVeil());

    editor->undo();
    EXPECT_FALSE (on (ParameterIds::power));
    power->removeListener (&counter);
}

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
    EXPECT_TRUE (editor->isShowingBypassVeil());

    const auto veiled = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    setParameter (processor, ParameterIds::power, 1.0f);
    EXPECT_TRUE (editor->isShowingBypassVeil()) << "the veil goes at the next tick, not at once";
    EXPECT_TRUE (TestSupport::pumpUntil ([this] { return ! editor->isShowingBypassVeil(); }, 500));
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
    EXPECT_TRUE (editor->isShowingBypassVeil()) << "until the next poll";
    EXPECT_TRUE (TestSupport::pumpUntil ([this] { return ! editor->isShowingBypassVeil(); }, 500));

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
    EXPECT_FALSE (editor->areHelpTextsEnabled());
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
    EXPECT_FALSE (editor->areHelpTextsEnabled());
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
    EXPECT_EQ (editor->getHistory().undoSize(), 1u);

    // A second drag undoes to the state between the two, not to the opening state.
    mouse->press (start);
    mouse->dragTo (start.translated (0.0f, 30.0f));
    mouse->release (start.translated (0.0f, 30.0f));
    TestSupport::pumpMessages (50);
    editor->undo();
    EXPECT_DOUBLE_EQ (knob.getValue(), after);
    editor->redo();
    editor->undo();
    editor->undo();
    EXPECT_DOUBLE_EQ (knob.getValue(), before);
}

TEST_F (EditorWindowTest, aboutBoxOpensCentredAndStaysInsideSmallWindows)
{
    TAVORINE_REQUIRE_DISPLAY()
    open();
    putOnDesktop();
    controls().logo.onClick();
    auto* about = editor->getAboutDialog();
    ASSERT_NE (about, nullptr);
    EXPECT_TRUE (about->isVisible());
    EXPECT_EQ (about->getBounds(), juce::Rectangle<int> (725 / 2 - 170, 376 / 2 - 145, 340, 290));
    EXPECT_EQ (editor->getAboutOverlay()->getBounds(), editor->getLocalBounds());

    EXPECT_TRUE (about->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (about->isVisible());
    EXPECT_FALSE (editor->getAboutOverlay()->isVisible());

    editor->setSize (241, 125);
    controls().logo.onClick();
    EXPECT_EQ (editor->getAboutDialog(), about) << "the same panel again";
    EXPECT_EQ (about->getPosition(), juce::Point<int> (0, 0));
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
        { "save dialog open", [this] { editor->showSaveDialog(); } },
        { "delete dialog open",
          [this] {
              processor.getValueTreeState().state.setProperty ("Current_Selected_Preset", "Default", nullptr);
              editor->showDeleteDialog();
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
} // namespace
