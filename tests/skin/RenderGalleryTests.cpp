// Writes contact sheets of every widget for a person to look at, when TAVORINE_SKIN_RENDER_DIR
// names a folder. Skipped otherwise.
#include "BinaryData.h"
#include "engine/MorvaneAudioProcessor.h"
#include "engine/resources/DesignSpace.h"
#include "skin/ButtonLookAndFeels.h"
#include "skin/DialogLookAndFeels.h"
#include "skin/FilmStripComponent.h"
#include "skin/IconButtons.h"
#include "skin/KnobLookAndFeels.h"
#include "skin/PresetLookAndFeel.h"
#include "skin/Retrotogglebutton.h"
#include "skin/TopBarMeter.h"
#include "tests/skin/SkinTestHelpers.h"
#include "tests/support/ProcessorTestAccess.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour backdrop { 0xff30302c };

void save (const juce::Image& image, const juce::String& name)
{
    const auto file = SkinTest::renderFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, out);
}

void paintAt (juce::Graphics& g, juce::Component& c, int x, int y)
{
    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (x, y);
    c.paintEntireComponent (g, false);
}

struct GalleryTest : ::testing::Test
{
    void SetUp() override
    {
        if (SkinTest::renderFolder() == juce::File())
            GTEST_SKIP() << "set TAVORINE_SKIN_RENDER_DIR to keep renders";
        SkinTest::renderFolder().createDirectory();
    }
};

TEST_F (GalleryTest, Knobs)
{
    std::vector<std::pair<std::unique_ptr<juce::LookAndFeel>, juce::Range<double>>> looks;
    looks.emplace_back (std::make_unique<CustomLookAndFeel>(), juce::Range<double> (0.0, 0.5));
    looks.emplace_back (std::make_unique<CustomLookAndFeel2>(), juce::Range<double> (0.0, 1.0));
    looks.emplace_back (std::make_unique<CustomLookAndFeel2b>(), juce::Range<double> (0.0, 1.0));
    looks.emplace_back (std::make_unique<CustomLookAndFeel2c>(), juce::Range<double> (20.0, 20000.0));
    looks.emplace_back (std::make_unique<CustomLookAndFeel2d>(), juce::Range<double> (20.0, 20000.0));
    looks.emplace_back (std::make_unique<CustomLookAndFeel3a>(), juce::Range<double> (-24.0, 24.0));
    looks.emplace_back (std::make_unique<CustomLookAndFeel3b>(), juce::Range<double> (-24.0, 24.0));

    const double fractions[] = { 0.0, 0.1, 0.25, 0.5, 0.75, 1.0 };
    const auto sheet = SkinTest::render (6 * 95, 7 * 95,
                                         [&] (juce::Graphics& g)
                                         {
                                             g.fillAll (backdrop);
                                             for (size_t row = 0; row < looks.size(); ++row)
                                                 for (size_t col = 0; col < std::size (fractions); ++col)
                                                 {
                                                     auto& [look, range] = looks[row];
                                                     juce::Slider slider;
                                                     slider.setRange (range.getStart(), range.getEnd());
                                                     slider.setValue (range.getStart() + fractions[col] * range.getLength());
                                                     slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
                                                     slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
                                                     slider.setLookAndFeel (look.get());
                                                     slider.setBounds (0, 0, row == 2 ? 45 : 85, row == 2 ? 60 : 85);
                                                     paintAt (g, slider, (int) col * 95 + 5, (int) row * 95 + 5);
                                                     slider.setLookAndFeel (nullptr);
                                                 }
                                         });
    save (sheet, "knobs");
}

TEST_F (GalleryTest, ButtonsMenusAndDialogs)
{
    LargeButtonLookAndFeel large;
    PresetNavButtonLookAndFeel nav;
    ABButtonLookAndFeel ab;
    BypassButtonLookAndFeel bypass;
    InfoButtonLookAndFeel info;
    PresetLookAndFeel preset;
    CustomLookAndFeelTT tooltip;
    CustomLookAndFeel bubbleLook;

    const auto sheet = SkinTest::render (420, 300,
                                         [&] (juce::Graphics& g)
                                         {
                                             g.fillAll (backdrop);
                                             const auto key = [&] (juce::LookAndFeel& look, const juce::String& text,
                                                                   int x, int y, int w, bool down, bool on = false,
                                                                   bool enabled = true)
                                             {
                                                 juce::TextButton b (text);
                                                 b.setLookAndFeel (&look);
                                                 b.setSize (w, 30);
                                                 b.setToggleState (on, juce::dontSendNotification);
                                                 b.setEnabled (enabled);
                                                 b.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
                                                 b.setColour (juce::TextButton::textColourOnId, juce::Colours::orange);
                                                 juce::Graphics::ScopedSaveState s (g);
                                                 g.setOrigin (x, y);
                                                 look.drawButtonBackground (g, b, {}, false, down);
                                                 look.drawButtonText (g, static_cast<juce::TextButton&> (b), false, down);
                                                 b.setLookAndFeel (nullptr);
                                             };
                                             key (large, "+", 10, 10, 40, false);
                                             key (large, juce::String::charToString (0x2212), 60, 10, 40, true);
                                             key (nav, "<", 110, 10, 40, false);
                                             key (nav, ">", 160, 10, 40, false, false, false);
                                             key (ab, "A", 210, 10, 40, false, true);
                                             key (ab, "B", 260, 10, 40, false);
                                             key (bypass, "BYPASS", 310, 10, 90, false);
                                             key (info, "", 10, 60, 30, false, false);
                                             key (info, "", 50, 60, 30, false, true);

                                             juce::Graphics::ScopedSaveState s (g);
                                             g.setOrigin (100, 60);
                                             preset.drawPopupMenuBackground (g, 120, 100);
                                             const char* rows[] = { "Off", "2x", "4x", "8x" };
                                             for (int i = 0; i < 4; ++i)
                                                 preset.drawPopupMenuItem (g, { 0, i * 24, 120, 24 }, false, true, i == 2,
                                                                           i == 1, false, rows[i], {}, nullptr, nullptr);
                                             g.setOrigin (140, 0);
                                             {
                                                 // The tooltip fills its whole window.
                                                 juce::Graphics::ScopedSaveState clip (g);
                                                 g.reduceClipRegion (0, 0, 170, 40);
                                                 tooltip.drawTooltip (g, "Tape speed", 170, 40);
                                             }
                                             g.setOrigin (0, 60);
                                             DarkAlertLookAndFeel::drawPanel (g, { 0.0f, 0.0f, 170.0f, 80.0f });
                                             g.setOrigin (-230, 100);
                                             struct Bubble : juce::BubbleComponent
                                             {
                                                 void getContentSize (int& w, int& h) override { w = h = 1; }
                                                 void paintContent (juce::Graphics&, int, int) override {}
                                             } bubble;
                                             bubbleLook.drawBubble (g, bubble, {}, { 0.0f, 0.0f, 90.0f, 26.0f });
                                             g.setColour (juce::Colours::white);
                                             g.drawText ("5000.0 Hz", 0, 0, 90, 26, juce::Justification::centred);
                                         });
    save (sheet, "buttons-menus-dialogs");
}

TEST_F (GalleryTest, IconsTogglesAndMeters)
{
    MorvaneAudioProcessor processor;
    HeartFavButton heartOff, heartOn;
    heartOn.favorite = true;
    HVLogoButton logo;
    UndoIconButton undo;
    RedoIconButton redo;
    redo.setEnabled (false);

    // Each toggle at the size the window gives it, so its art shows undistorted.
    const std::pair<const char*, DesignSpace::Area> toggles[] = { { "TypeA_png", DesignSpace::types[0] },
                                                                  { "Speed_png", DesignSpace::speed },
                                                                  { "Switch_png", DesignSpace::gainLock },
                                                                  { "Power_png", DesignSpace::power } };

    TopBarMeter meter (processor);
    meter.setSize (70, 30);
    ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::rmsLeftIndex) = 0.2f;
    ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::vuLeftIndex) = 0.6f;
    ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::rmsRightIndex) = 0.05f;
    ProcessorTestAccess::meter (processor, MorvaneAudioProcessor::vuRightIndex) = 0.3f;
    meter.timerCallback();

    MeterComponent needles (processor.leftMeterPair(), processor.rightMeterPair());
    needles.setSize (176, 200);

    const auto sheet = SkinTest::render (600, 390,
                                         [&] (juce::Graphics& g)
                                         {
                                             g.fillAll (backdrop);
                                             int x = 10;
                                             for (juce::Component* c : std::initializer_list<juce::Component*> {
                                                      &heartOff, &heartOn, &logo, &undo, &redo })
                                             {
                                                 c->setSize (30, 30);
                                                 paintAt (g, *c, x, 10);
                                                 x += 40;
                                             }
                                             paintAt (g, meter, 220, 10);

                                             x = 10;
                                             for (const auto& [resource, area] : toggles)
                                             {
                                                 int size = 0;
                                                 const auto* data = BinaryData::getNamedResource (resource, size);
                                                 for (auto on : { false, true })
                                                 {
                                                     Retrotogglebutton t (resource);
                                                     t.image = juce::ImageCache::getFromMemory (data, size);
                                                     t.setToggleState (on, juce::dontSendNotification);
                                                     t.setSize (area.width, area.height);
                                                     paintAt (g, t, x, 60);
                                                     x += area.width + 5;
                                                 }
                                             }
                                             paintAt (g, needles, 10, 175);
                                         });
    save (sheet, "icons-toggles-meters");
}
} // namespace

namespace
{
TEST_F (GalleryTest, NeedleSweep)
{
    std::atomic<float> value { 0.0f };
    FilmStripComponent strip (&value, 1.0f);
    strip.setFilmStrip (juce::ImageCache::getFromMemory (BinaryData::VU1_x76_png, BinaryData::VU1_x76_pngSize), 76);
    strip.setSize (176, 95);

    const float values[] = { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.99f };
    const auto sheet = SkinTest::render (3 * 186, 2 * 105,
                                         [&] (juce::Graphics& g)
                                         {
                                             g.fillAll (backdrop);
                                             for (int i = 0; i < 6; ++i)
                                             {
                                                 value = values[i];
                                                 paintAt (g, strip, (i % 3) * 186 + 5, (i / 3) * 105 + 5);
                                             }
                                         });
    save (sheet, "needle-sweep");
}
} // namespace
