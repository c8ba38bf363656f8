// Contact sheet of a film strip, for looking at the generated art:
// tavorine_art_preview <strip.png> <frame count> <out.png> [scale] [frame ...]
// Without frame numbers it shows every eighth frame and the last; frames sit on the face colour.
// tavorine_art_preview --window <resource folder> <out.png> draws the window's picture with every
// strip and toggle at its place, at twice the design size.
#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
int drawWindow (const juce::File& folder, const juce::File& out)
{
    const auto load = [&folder] (const char* name) { return juce::ImageFileFormat::loadFrom (folder.getChildFile (name)); };
    juce::Image window (juce::Image::RGB, 1934, 1004, true);
    juce::Graphics g (window);
    g.fillAll (juce::Colours::black);
    g.drawImageAt (load ("Tape_Machine_BG.png"), 0, 124);

    // (x, y, w, h) in design units, the strip, its frame count and the frame to show.
    struct Place { float x, y, w, h; const char* name; int frames; int frame; };
    const Place places[] = {
        { 740, 189, 78, 77, "Bias_x129.png", 129, 40 }, { 740, 307, 78, 77, "Comp_x129.png", 129, 0 },
        { 862, 253, 50, 57, "Crosswalk_x129.png", 129, 128 }, { 147, 307, 78, 77, "LowPass_x129.png", 129, 128 },
        { 147, 189, 78, 77, "HighPass_x129.png", 129, 0 }, { 272, 234, 83, 83, "Input_129.png", 129, 64 },
        { 614, 234, 83, 83, "Output_129.png", 129, 90 },
        { 237, 397, 82, 39, "TypeA.png", 2, 1 }, { 320, 397, 82, 39, "TypeB.png", 2, 0 },
        { 402, 397, 82, 39, "TypeC.png", 2, 0 }, { 485, 397, 82, 39, "TypeD.png", 2, 0 },
        { 567, 397, 82, 39, "TypeE.png", 2, 0 }, { 650, 397, 82, 39, "TypeF.png", 2, 0 },
        { 859, 403, 51, 26, "Speed.png", 2, 1 }, { 294, 337, 36, 19, "Switch.png", 2, 1 },
        { -3, 364, 103, 103, "Power.png", 2, 1 },
        { 395, 179, 176, 95, "VU1_x76.png", 76, 30 }, { 395, 284, 176, 95, "VU2_x76.png", 76, 50 },
        { 17, 16, 30, 30, "HV_W_Logo.png", 1, 0 },
    };
    for (const auto& p : places)
    {
        const auto image = load (p.name);
        const int frameHeight = image.getHeight() / p.frames;
        g.drawImage (image, juce::roundToInt (p.x * 2), juce::roundToInt (p.y * 2), juce::roundToInt (p.w * 2), juce::roundToInt (p.h * 2),
                     0, p.frame * frameHeight, image.getWidth(), frameHeight);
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
