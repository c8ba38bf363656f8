#include "Artwork.h"

#include "ArtCommon.h"

#include <iostream>

namespace resources
{
namespace art
{
namespace
{
juce::Typeface::Ptr& sharedTypeface()
{
    static juce::Typeface::Ptr typeface;
    return typeface;
}

juce::StringArray& layoutProblems()
{
    static juce::StringArray problems;
    return problems;
}
} // namespace

void setTypeface (juce::Typeface::Ptr typeface) { sharedTypeface() = std::move (typeface); }

juce::Font font (float height)
{
    if (auto typeface = sharedTypeface())
        return juce::Font (juce::FontOptions (typeface).withHeight (height));
    return juce::Font (juce::FontOptions (height, juce::Font::bold));
}

juce::Image filmStrip (int frameWidth, int frameHeight, int numFrames,
                       const std::function<void (juce::Graphics&, int, juce::Rectangle<float>)>& draw)
{
    juce::Image strip (juce::Image::ARGB, frameWidth, frameHeight * numFrames, true, juce::SoftwareImageType());
    juce::Graphics g (strip);
    for (int frame = 0; frame < numFrames; ++frame)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, frame * frameHeight, frameWidth, frameHeight);
        g.setOrigin (0, frame * frameHeight);
        draw (g, frame, juce::Rectangle<float> ((float) frameWidth, (float) frameHeight));
    }
    return strip;
}

void drawEngraved (juce::Graphics& g, const Engraving& engraving)
{
    const auto engravingFont = font (engraving.height).withExtraKerningFactor (engraving.tracking);

    // Measured as the framework lays the line out, with the spacing after the last letter: a
    // line without room for that spacing loses its last letter or word.
    const auto width = juce::GlyphArrangement::getStringWidth (engravingFont, engraving.text);
    if (width > engraving.area.getWidth() + 0.5f)
        layoutProblems().add ("\"" + engraving.text + "\" is " + juce::String (width, 1) + " wide in an area of "
                              + juce::String (engraving.area.getWidth(), 1));

    g.setFont (engravingFont);
    g.setColour (engraving.colour);
    g.drawText (engraving.text, engraving.area, engraving.justification, false);
}

juce::StringArray takeLayoutProblems()
{
    auto problems = layoutProblems();
    layoutProblems().clear();
    return problems;
}

juce::Image smallIcon (int width, int height, const juce::String& kind)
{
    // Two states stacked: normal above, highlighted below.
    const int frameHeight = height / 2;
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    for (int state = 0; state < 2; ++state)
    {
        const auto area = juce::Rectangle<float> (0.0f, (float) (state * frameHeight), (float) width, (float) frameHeight)
                              .reduced ((float) juce::jmin (width, frameHeight) * 0.2f);
        const auto size = juce::jmin (area.getWidth(), area.getHeight());
        const auto box = area.withSizeKeepingCentre (size, size);
        g.setColour (state == 0 ? palette::dimMarking : palette::marking);
        const float stroke = juce::jmax (1.5f, size * 0.14f);
        juce::Path p;
        if (kind == "back" || kind == "left")
        {
            p.startNewSubPath (box.getRight() - size * 0.2f, box.getY());
            p.lineTo (box.getX() + size * 0.2f, box.getCentreY());
            p.lineTo (box.getRight() - size * 0.2f, box.getBottom());
        }
        else if (kind == "forward" || kind == "right")
        {
            p.startNewSubPath (box.getX() + size * 0.2f, box.getY());
            p.lineTo (box.getRight() - size * 0.2f, box.getCentreY());
            p.lineTo (box.getX() + size * 0.2f, box.getBottom());
        }
        else if (kind == "delete")
        {
            p.startNewSubPath (box.getTopLeft());
            p.lineTo (box.getBottomRight());
            p.startNewSubPath (box.getTopRight());
            p.lineTo (box.getBottomLeft());
        }
        else // save: a tray with an arrow into it
        {
            p.startNewSubPath (box.getCentreX(), box.getY());
            p.lineTo (box.getCentreX(), box.getY() + size * 0.65f);
            p.startNewSubPath (box.getCentreX() - size * 0.25f, box.getY() + size * 0.4f);
            p.lineTo (box.getCentreX(), box.getY() + size * 0.65f);
            p.lineTo (box.getCentreX() + size * 0.25f, box.getY() + size * 0.4f);
            p.startNewSubPath (box.getX(), box.getY() + size * 0.7f);
            p.lineTo (box.getX(), box.getBottom());
            p.lineTo (box.getRight(), box.getBottom());
            p.lineTo (box.getRight(), box.getY() + size * 0.7f);
        }
        g.strokePath (p, juce::PathStrokeType (stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    return image;
}

juce::Image logo()
{
    // The maker's mark: a tape reel's rim around the initials, white on transparency.
    juce::Image image (juce::Image::ARGB, 92, 86, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    const auto ring = juce::Rectangle<float> (92.0f, 86.0f).withSizeKeepingCentre (80.0f, 80.0f);
    g.drawEllipse (ring.reduced (3.5f), 7.0f);
    g.setFont (font (34.0f).withExtraKerningFactor (-0.02f));
    g.drawText ("HV", ring.translated (0.0f, 1.0f), juce::Justification::centred, false);
    return image;
}
} // namespace art

namespace
{
bool writePng (const juce::File& file, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    if (! juce::PNGImageFormat().writeImageToStream (image, out))
        return false;
    return file.replaceWithData (out.getData(), out.getDataSize());
}
} // namespace

bool writeArtwork (const juce::File& folder, const juce::File& fontFile)
{
    juce::MemoryBlock fontData;
    if (fontFile != juce::File() && fontFile.loadFileAsData (fontData))
        art::setTypeface (juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize()));

    using namespace art;
    struct Output { const char* name; std::function<juce::Image()> make; };
    const Output outputs[] = {
        { "BACK_21x21png", [] { return smallIcon (28, 56, "back"); } },
        { "DEL_21x21.png", [] { return smallIcon (28, 56, "delete"); } },
        { "FWD_21x21.png", [] { return smallIcon (28, 56, "forward"); } },
        { "SAVE_21x21.png", [] { return smallIcon (28, 56, "save"); } },
        { "Tapemachine_delete_38x38px.png", [] { return smallIcon (36, 71, "delete"); } },
        { "Tapemachine_left_38x38px.png", [] { return smallIcon (22, 65, "left"); } },
        { "Tapemachine_right_38x38px.png", [] { return smallIcon (23, 65, "right"); } },
        { "Tapemachine_save_38x38px.png", [] { return smallIcon (37, 71, "save"); } },
        { "Power.png", [] { return powerToggle(); } },
        { "Speed.png", [] { return speedToggle(); } },
        { "Switch.png", [] { return gainLockToggle(); } },
        { "Tape_Machine_BG.png", [] { return background(); } },
        { "TypeA.png", [] { return machineTypeToggle ("A"); } },
        { "TypeB.png", [] { return machineTypeToggle ("B"); } },
        { "TypeC.png", [] { return machineTypeToggle ("C"); } },
        { "TypeD.png", [] { return machineTypeToggle ("D"); } },
        { "TypeE.png", [] { return machineTypeToggle ("E"); } },
        { "TypeF.png", [] { return machineTypeToggle ("F"); } },
        { "HV_W_Logo.png", [] { return logo(); } },
        { "VU1_x76.png", [] { return needleMeterStrip ("L"); } },
        { "VU2_x76.png", [] { return needleMeterStrip ("R"); } },
    };

    bool ok = true;
    for (const auto& output : outputs)
        ok = writePng (folder.getChildFile (output.name), output.make()) && ok;
    for (const auto& knob : knobs())
        ok = writePng (folder.getChildFile (knob.fileName), knobStrip (knob)) && ok;

    for (const auto& problem : takeLayoutProblems())
    {
        std::cerr << "artwork: " << problem << "\n";
        ok = false;
    }

    art::setTypeface (nullptr);
    return ok;
}
} // namespace resources
