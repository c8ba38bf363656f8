#include "editor/AboutDialog.h"

#include "BinaryData.h"

namespace
{
const juce::Colour panelColour { 0xff1a1a1a };
const juce::Colour keyColour { 0xff888888 };
const juce::Colour buildColour { 0xff666666 };

constexpr float cornerSize = 12.0f;
constexpr int closeBoxArea = 45;
constexpr int closeBoxInset = 12;
constexpr float crossHalfLength = 7.0f;

constexpr int logoTop = 22;
constexpr int logoHeight = 32;
constexpr float separatorY = 64.0f;
constexpr float separatorInset = 25.0f;

constexpr int firstRowTop = 78;
constexpr int rowHeight = 22;
constexpr int rowGap = 4;
constexpr int keyX = 30;
constexpr int keyWidth = 100;
constexpr int valueX = 135;
constexpr int valueWidth = 200;
constexpr int buildWidth = 250;

constexpr int linkArea = 40;
constexpr int linkInsetX = 20;
constexpr int linkInsetY = 8;

juce::FontOptions keyFont() { return juce::FontOptions (11.0f, juce::Font::bold).withKerningFactor (0.14f); }
juce::FontOptions valueFont() { return juce::FontOptions (13.0f, juce::Font::bold).withKerningFactor (0.06f); }

struct Glow
{
    float centreX, centreY, radius, alpha;
};

// Soft light spots behind the text, as fractions of the panel's size.
constexpr Glow glows[] = { { 0.2f, 0.15f, 140.0f, 0.12f },
                           { 0.8f, 0.3f, 120.0f, 0.1f },
                           { 0.5f, 0.8f, 150.0f, 0.1f } };
} // namespace

const AboutDialog::InfoRow AboutDialog::infoRows[4] = { { "Plugin", "Corvida Pro" },
                                                        { "Version", "3.0" },
                                                        { "DSP & Code", "Halvorn Audio Lab" },
                                                        { "GUI", "Halvorn Design Studio" } };

juce::String AboutDialog::architectureOfThisBuild()
{
   #if JUCE_INTEL
    return "Intel";
   #elif JUCE_ARM
    return "ARM";
   #else
    return "Other";
   #endif
}

//==============================================================================
AboutDialog::WebsiteLink::WebsiteLink()
    : openInBrowser ([] (const juce::URL& url) { url.launchInDefaultBrowser(); })
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

AboutDialog::WebsiteLink::~WebsiteLink() = default;

const juce::URL& AboutDialog::WebsiteLink::address()
{
    static const juce::URL url { "https://tavorine.halvorn.example" };
    return url;
}

juce::String AboutDialog::WebsiteLink::text()
{
    return address().getDomain().toUpperCase();
}

void AboutDialog::WebsiteLink::mouseEnter (const juce::MouseEvent&) { repaint(); }
void AboutDialog::WebsiteLink::mouseExit (const juce::MouseEvent&) { repaint(); }

void AboutDialog::WebsiteLink::mouseDown (const juce::MouseEvent&)
{
    if (openInBrowser)
        openInBrowser (address());
}

void AboutDialog::WebsiteLink::paint (juce::Graphics& g)
{
    g.setFont (juce::FontOptions (12.0f, juce::Font::bold).withKerningFactor (0.08f));
    g.setColour (isMouseOver (false) ? linkColour : linkColour.withAlpha (0.7f));
    g.drawText (text(), getLocalBounds(), juce::Justification::centred, true);
}

//==============================================================================
AboutDialog::AboutDialog()
{
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (true);
    logo = juce::ImageFileFormat::loadFrom (BinaryData::HV_W_Logo_png, BinaryData::HV_W_Logo_pngSize);
    addAndMakeVisible (link);
    buildText = architectureOfThisBuild();
}

AboutDialog::~AboutDialog() = default;

juce::Rectangle<float> AboutDialog::closeBoxFor (float width, float height)
{
    return juce::Rectangle<float> (width, height)
        .removeFromTop ((float) closeBoxArea)
        .removeFromRight ((float) closeBoxArea)
        .reduced ((float) closeBoxInset);
}

juce::Rectangle<int> AboutDialog::logoBoundsFor (int width, const juce::Image& image)
{
    if (! image.isValid())
        return {};

    const auto logoWidth = (float) image.getWidth() * (float) logoHeight / (float) image.getHeight();
    return { (int) (((float) width - logoWidth) / 2.0f), logoTop, (int) logoWidth, logoHeight };
}

juce::Rectangle<int> AboutDialog::linkBoundsFor (int width, int height)
{
    return juce::Rectangle<int> (width, height).removeFromBottom (linkArea).reduced (linkInsetX, linkInsetY);
}

void AboutDialog::mouseMove (const juce::MouseEvent& e)
{
    const auto hovered = closeBoxFor ((float) getWidth(), (float) getHeight()).contains (e.position);

    if (hovered != closeHovered)
    {
        closeHovered = hovered;
        repaint();
    }
}

void AboutDialog::mouseDown (const juce::MouseEvent& e)
{
    if (closeBoxFor ((float) getWidth(), (float) getHeight()).contains (e.position))
        close();
}

bool AboutDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey)
        return false;

    close();
    return true;
}

void AboutDialog::close()
{
    setVisible (false);

    if (onClose)
        onClose();
}

void AboutDialog::visibilityChanged() { grabFocusWhenShown(); }
void AboutDialog::parentHierarchyChanged() { grabFocusWhenShown(); }

void AboutDialog::grabFocusWhenShown()
{
    // Escape only reaches a panel that holds the focus. A panel that is not on screen yet (its
    // window not on the desktop) cannot take it; it does so when it is shown again.
    if (isShowing())
        grabKeyboardFocus();
}

void AboutDialog::resized()
{
    link.setBounds (linkBoundsFor (getWidth(), getHeight()));
}

void AboutDialog::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto width = bounds.getWidth();
    const auto height = bounds.getHeight();

    g.fillAll (panelColour);

    {
        juce::Graphics::ScopedSaveState clipped (g);
        juce::Path rounded;
        rounded.addRoundedRectangle (bounds, cornerSize);
        g.reduceClipRegion (rounded);

        const auto glowColour = juce::Colour (accentColour.getHue(), accentColour.getSaturation() * 0.4f, 0.5f, 1.0f);

        for (const auto& glow : glows)
        {
            const auto centre = juce::Point<float> (glow.centreX * width, glow.centreY * height);
            g.setGradientFill (juce::ColourGradient (glowColour.withAlpha (glow.alpha), centre,
                                                     glowColour.withAlpha (0.0f), centre.translated (glow.radius, 0.0f),
                                                     true));
            g.fillRect (bounds);
        }
    }

    g.setColour (accentColour);
    g.drawRoundedRectangle (bounds.reduced (1.0f), cornerSize, 2.0f);

    const auto closeBox = closeBoxFor (width, height);
    const auto centre = closeBox.getCentre();
    g.setColour (closeHovered ? juce::Colours::white : keyColour);
    g.drawLine (centre.x - crossHalfLength, centre.y - crossHalfLength, centre.x + crossHalfLength, centre.y + crossHalfLength, 2.0f);
    g.drawLine (centre.x + crossHalfLength, centre.y - crossHalfLength, centre.x - crossHalfLength, centre.y + crossHalfLength, 2.0f);

    if (logo.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImage (logo, logoBoundsFor (getWidth(), logo).toFloat());
    }

    g.setColour (accentColour.withAlpha (0.2f));
    g.drawLine (separatorInset, separatorY, width - separatorInset, separatorY, 1.0f);

    auto rowTop = firstRowTop;

    for (const auto& row : infoRows)
        drawInfoRow (g, row, rowTop);

    g.setFont (keyFont());
    g.setColour (buildColour);
    g.drawText ("BUILD: " + buildText, juce::Rectangle<int> (keyX, rowTop + rowGap, buildWidth, rowHeight),
                juce::Justification::left, true);
}

void AboutDialog::drawInfoRow (juce::Graphics& g, const InfoRow& row, int& rowTop) const
{
    g.setFont (keyFont());
    g.setColour (keyColour);
    g.drawText (row.key, juce::Rectangle<int> (keyX, rowTop, keyWidth, rowHeight), juce::Justification::left, true);

    g.setFont (valueFont());
    g.setColour (juce::Colours::white);
    g.drawText (row.value, juce::Rectangle<int> (valueX, rowTop, valueWidth, rowHeight), juce::Justification::left, true);

    rowTop += rowHeight + rowGap;
}

//==============================================================================
DimmingOverlay::DimmingOverlay() = default;
DimmingOverlay::~DimmingOverlay() = default;

void DimmingOverlay::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);
}

void DimmingOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha (0.5f));
}
