#include "BinaryData.h"
#include "editor/AboutDialog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::MouseEvent pressAt (juce::Component& component, juce::Point<float> position)
{
    return TestSupport::mouseEventAt (component, position, position,
                                      juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

class AboutDialogTest : public ::testing::Test
{
protected:
    AboutDialogTest()
    {
        dialog.setBounds (0, 0, AboutDialog::panelWidth, AboutDialog::panelHeight);
        dialog.onClose = [this] { ++closes; };
        dialog.getLink().openInBrowser = [this] (const juce::URL& url) { opened.add (url.toString (false)); };
        dialog.setVisible (true);
    }

    AboutDialog dialog;
    int closes = 0;
    juce::StringArray opened;
};

TEST (AboutDialogGeometry, closeBoxLinkAndLogoOfTheNormalPanel)
{
    EXPECT_EQ (AboutDialog::closeBoxFor (340.0f, 290.0f), juce::Rectangle<float> (307.0f, 12.0f, 21.0f, 21.0f));
    EXPECT_EQ (AboutDialog::linkBoundsFor (340, 290), juce::Rectangle<int> (20, 258, 300, 24));

    const auto logo = juce::ImageFileFormat::loadFrom (BinaryData::HV_W_Logo_png, BinaryData::HV_W_Logo_pngSize);
    ASSERT_EQ (logo.getBounds(), juce::Rectangle<int> (92, 86));
    EXPECT_EQ (AboutDialog::logoBoundsFor (340, logo), juce::Rectangle<int> (152, 22, 34, 32));
}

TEST (AboutDialogGeometry, closeBoxShrinksToNothingInATinyPanel)
{
    EXPECT_EQ (AboutDialog::closeBoxFor (30.0f, 20.0f), juce::Rectangle<float> (12.0f, 12.0f, 6.0f, 0.0f));
    EXPECT_TRUE (AboutDialog::closeBoxFor (10.0f, 10.0f).isEmpty());
}

TEST_F (AboutDialogTest, textsOfTheBuildAndTheLink)
{
   #if JUCE_INTEL
    EXPECT_EQ (dialog.getBuildText(), "Intel");
   #endif
    EXPECT_EQ (AboutDialog::WebsiteLink::text(), "TAVORINE.HALVORN.EXAMPLE");
    EXPECT_TRUE (AboutDialog::WebsiteLink::address().toString (false).startsWith ("https://"));
    EXPECT_EQ (dialog.getLink().getBounds(), juce::Rectangle<int> (20, 258, 300, 24));
}

TEST_F (AboutDialogTest, closeBoxHidesThePanelThenReports)
{
    dialog.mouseDown (pressAt (dialog, { 318.0f, 22.0f }));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (closes, 1);
}

TEST_F (AboutDialogTest, clickElsewhereInThePanelDoesNothing)
{
    dialog.mouseDown (pressAt (dialog, { 100.0f, 100.0f }));
    dialog.mouseDown (pressAt (dialog, { 300.0f, 40.0f }));
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (closes, 0);
}

TEST_F (AboutDialogTest, escapeClosesAndOtherKeysTravelOn)
{
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (dialog.isVisible());

    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (closes, 1);
}

TEST_F (AboutDialogTest, hoverOverTheCloseBoxLightsTheCross)
{
    dialog.mouseMove (pressAt (dialog, { 318.0f, 22.0f }));
    EXPECT_TRUE (dialog.isCloseHovered());
    dialog.mouseMove (pressAt (dialog, { 100.0f, 22.0f }));
    EXPECT_FALSE (dialog.isCloseHovered());
}

TEST_F (AboutDialogTest, linkOpensTheSiteAndLeavesThePanelOpen)
{
    auto& link = dialog.getLink();
    link.mouseDown (pressAt (link, { 10.0f, 10.0f }));
    EXPECT_EQ (opened, juce::StringArray { "https://tavorine.halvorn.example" });
    EXPECT_TRUE (dialog.isVisible());
    EXPECT_EQ (closes, 0);
}

TEST_F (AboutDialogTest, paintsTheDarkPanelWithItsAccentBorder)
{
    const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xff1a1a1a)) << "corners outside the rounded border";
    EXPECT_EQ (image.getPixelAt (170, 1), juce::Colour (0xff7abec1)) << "border";
}

TEST (DimmingOverlay, aClickLiftsTheDimmingOnly)
{
    DimmingOverlay overlay;
    overlay.setBounds (0, 0, 100, 100);
    overlay.setVisible (true);

    const auto image = overlay.createComponentSnapshot (overlay.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (image.getPixelAt (50, 50), juce::Colours::black.withAlpha (0.5f));

    overlay.mouseDown (pressAt (overlay, { 50.0f, 50.0f }));
    EXPECT_FALSE (overlay.isVisible());
}
} // namespace
