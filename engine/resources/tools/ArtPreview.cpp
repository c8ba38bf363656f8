// Contact sheet of a film strip, for looking at the generated art:
// tavorine_art_preview <strip.png> <frame count> <out.png> [scale] [frame ...]
// Without frame numbers it shows every eighth frame and the last; frames sit on the face colour.
// tavorine_art_preview --window <resource folder> <out.png> draws the window's picture with every
// strip and toggle at its place, at twice the design size.
#include "engine/resources/DesignSpace.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
int drawWindow (const juce::File& folder, const juce::File& out)
{
    const auto load = [&folder] (const char* name) { return juce::ImageFileFormat::loadFrom (folder.getChildFile (name)); };
    juce::Image window (juce::Image::RGB, DesignSpace::width * DesignSpace::facePictureScale,
                        DesignSpace::height * DesignSpace::facePictureScale, true);
    juce::Graphics g (window);
    g.fillAll (juce::Colours::black);
    g.drawImageAt (load ("Tape_Machine_BG.png"), 0, DesignSpace::topBarHeight * DesignSpace::facePictureScale);

    // Where each picture goes (design units, from the table the window is laid out from), its
    // frame count and the frame to show. Knob frames are drawn at the strip's own size; the two
    // needle strips fill the meter's upper and lower rectangles.
    using namespace DesignSpace;
    const auto knobAt = [] (const Area& area, const KnobStrip& strip) { return Area { area.x, area.y, strip.drawnWidth, strip.drawnHeight }; };
    struct Place { Area area; const char* name; int frames; int frame; };
    const Place places[] = {
        { knobAt (bias, filterAndDynamicsKnobStrip), "Bias_x129.png", knobFrames, 40 },
        { knobAt (comp, filterAndDynamicsKnobStrip), "Comp_x129.png", knobFrames, 0 },
        { knobAt (crosstalk, crosstalkKnobStrip), "Crosswalk_x129.png", knobFrames, 128 },
        { knobAt (lowPass, filterAndDynamicsKnobStrip), "LowPass_x129.png", knobFrames, 128 },
        { knobAt (highPass, filterAndDynamicsKnobStrip), "HighPass_x129.png", knobFrames, 0 },
        { knobAt (inputGain, gainKnobStrip), "Input_129.png", knobFrames, 64 },
        { knobAt (outputGain, gainKnobStrip), "Output_129.png", knobFrames, 90 },
        { types[0], "TypeA.png", 2, 1 }, { types[1], "TypeB.png", 2, 0 }, { types[2], "TypeC.png", 2, 0 },
        { types[3], "TypeD.png", 2, 0 }, { types[4], "TypeE.png", 2, 0 }, { types[5], "TypeF.png", 2, 0 },
        { speed, "Speed.png", 2, 1 }, { gainLock, "Switch.png", 2, 1 }, { power, "Power.png", 2, 1 },
        { { vuMeter.x, vuMeter.y, 176, 95 }, "VU1_x76.png", 76, 30 },
        { { vuMeter.x, vuMeter.y + 105, 176, 95 }, "VU2_x76.png", 76, 50 },
        { logo, "HV_W_Logo.png", 1, 0 },
    };
    for (const auto& p : places)
    {
        const auto image = load (p.name);
        const int frameHeight = image.getHeight() / p.frames;
        g.drawImage (image, p.area.x * facePictureScale, p.area.y * facePictureScale, p.area.width * facePictureScale,
                     p.area.height * facePictureScale, 0, p.frame * frameHeight, image.getWidth(), frameHeight);
    }
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (window, stream);
    return out.replaceWithData (stream.getData(), stream.getDataSize()) ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 4 && juce::String (argv[1]) == "--window")
    {
        juce::ScopedJuceInitialiser_GUI framework;
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        return drawWindow (cwd.getChildFile (argv[2]), cwd.getChildFile (argv[3]));
    }
    if (argc < 4)
    {
        std::cerr << "usage: tavorine_art_preview <strip.png> <frame count> <out.png> [scale] [frame ...]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    const auto strip = juce::ImageFileFormat::loadFrom (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const int count = juce::String (argv[2]).getIntValue();
    if (! strip.isValid() || count < 1)
        return 1;
    const float scale = argc > 4 ? juce::String (argv[4]).getFloatValue() : 1.0f;

    std::vector<int> frames;
    for (int i = 5; i < argc; ++i)
        frames.push_back (juce::String (argv[i]).getIntValue());
    if (frames.empty())
    {
        for (int f = 0; f < count; f += 8)
            frames.push_back (f);
        if (frames.back() != count - 1)
            frames.push_back (count - 1);
    }

    const int frameHeight = strip.getHeight() / count;
    const int w = juce::roundToInt ((float) strip.getWidth() * scale), h = juce::roundToInt ((float) frameHeight * scale);
    const int columns = juce::jmin ((int) frames.size(), juce::jmax (1, 1800 / (w + 8)));
    const int rows = ((int) frames.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::RGB, columns * (w + 8) + 8, rows * (h + 24) + 8, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff2b2f36));
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const int x = 8 + (int) (i % (size_t) columns) * (w + 8), y = 8 + (int) (i / (size_t) columns) * (h + 24);
        g.setColour (juce::Colour (0xff3d424b));
        g.drawRect (x - 1, y - 1, w + 2, h + 2);
        g.drawImage (strip, x, y, w, h, 0, frames[i] * frameHeight, strip.getWidth(), frameHeight);
        g.setColour (juce::Colours::white);
        g.setFont (juce::FontOptions (12.0f));
        g.drawText (juce::String (frames[i]), x, y + h + 2, w, 16, juce::Justification::centred);
    }
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (sheet, out);
    return juce::File::getCurrentWorkingDirectory().getChildFile (argv[3]).replaceWithData (out.getData(), out.getDataSize()) ? 0 : 1;
}
