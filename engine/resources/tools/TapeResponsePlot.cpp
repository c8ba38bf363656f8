// Draws the twelve tape machines' magnitude responses as the tape stage applies them at 48 kHz
// (convolution with the stage's loading arguments, gains, 25 Hz shelf and 10 Hz high-pass) into a
// PNG: tavorine_tape_response_plot <out.png> [typeface file].
#include "engine/resources/TapeResponseProbe.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tavorine_tape_response_plot <out.png> [typeface file]\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;

    constexpr double rate = 48000.0;
    constexpr double lowest = 20.0, highest = 20000.0, topDb = 12.0, bottomDb = -30.0;
    std::vector<double> frequencies;
    for (int i = 0; i <= 240; ++i)
        frequencies.push_back (lowest * std::pow (highest / lowest, i / 240.0));

    const auto shelf = juce::dsp::IIR::Coefficients<float>::makeLowShelf (rate, 25.0f, 0.70710677f, 0.063095726f);
    const auto highPass = juce::dsp::IIR::Coefficients<float>::makeHighPass (rate, 10.0f);

    juce::Typeface::Ptr typeface;
    if (argc > 2)
    {
        juce::MemoryBlock fontData;
        if (juce::File (argv[2]).loadFileAsData (fontData))
            typeface = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());
    }
    const auto font = [&typeface] (float height)
    {
        return typeface != nullptr ? juce::Font (juce::FontOptions (typeface).withHeight (height))
                                   : juce::Font (juce::FontOptions (height));
    };

    const int width = 1200, height = 700;
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff16181c));
    const juce::Rectangle<float> plot (80.0f, 50.0f, 860.0f, 590.0f);
    const auto xOf = [&] (double f) { return plot.getX() + plot.getWidth() * (float) (std::log (f / lowest) / std::log (highest / lowest)); };
    const auto yOf = [&] (double db) { return plot.getY() + plot.getHeight() * (float) ((topDb - juce::jlimit (bottomDb, topDb, db)) / (topDb - bottomDb)); };

    g.setFont (font (15.0f));
    for (double f : { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 })
    {
        g.setColour (juce::Colour (0xff30343a));
        g.drawVerticalLine ((int) xOf (f), plot.getY(), plot.getBottom());
        g.setColour (juce::Colour (0xffa0a4aa));
        const auto label = f >= 1000.0 ? juce::String (f / 1000.0) + "k" : juce::String ((int) f);
        g.drawText (label, juce::Rectangle<float> (xOf (f) - 30.0f, plot.getBottom() + 6.0f, 60.0f, 20.0f), juce::Justification::centred);
    }
    for (double db = bottomDb; db <= topDb; db += 6.0)
    {
        g.setColour (juce::exactlyEqual (db, 0.0) ? juce::Colour (0xff5a5f66) : juce::Colour (0xff30343a));
        g.drawHorizontalLine ((int) yOf (db), plot.getX(), plot.getRight());
        g.setColour (juce::Colour (0xffa0a4aa));
        g.drawText (juce::String ((int) db) + " dB", juce::Rectangle<float> (10.0f, yOf (db) - 10.0f, 64.0f, 20.0f), juce::Justification::centredRight);
    }
    g.setColour (juce::Colours::white);
    g.setFont (font (20.0f));
    g.drawText ("Tape stage magnitude responses at 48 kHz (small signal)", juce::Rectangle<float> (80.0f, 12.0f, 860.0f, 28.0f), juce::Justification::centredLeft);

    const juce::Colour colours[6] = { juce::Colour (0xffff8a5c), juce::Colour (0xff5cc8ff), juce::Colour (0xffffd25c),
                                      juce::Colour (0xff8aff7a), juce::Colour (0xffd88aff), juce::Colour (0xffff5c8a) };
    g.setFont (font (15.0f));
    for (size_t index = 0; index < tape_probe::rows().size(); ++index)
    {
        const auto& row = tape_probe::rows()[index];
        const auto db = tape_probe::stageResponseDb (row, rate, frequencies);
        juce::Path curve;
        for (size_t i = 0; i < frequencies.size(); ++i)
        {
            const double f = frequencies[i];
            const double total = db[i] + 20.0 * std::log10 (shelf->getMagnitudeForFrequency (f, rate)
                                                            * highPass->getMagnitudeForFrequency (f, rate));
            const juce::Point<float> p (xOf (f), yOf (total));
            if (i == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }
        const auto colour = colours[index % 6];
        const bool fast = index >= 6;
        g.setColour (colour);
        if (fast)
            g.strokePath (curve, juce::PathStrokeType (2.0f));
        else
        {
            juce::Path dashed;
            const float dashes[] = { 7.0f, 5.0f };
            juce::PathStrokeType (2.0f).createDashedStroke (dashed, curve, dashes, 2);
            g.fillPath (dashed);
        }

        const float legendY = plot.getY() + 10.0f + 22.0f * (float) index + (fast ? 14.0f : 0.0f);
        g.drawLine (960.0f, legendY + 10.0f, 1000.0f, legendY + 10.0f, fast ? 2.0f : 1.0f);
        g.setColour (juce::Colour (0xffe0e2e6));
        g.drawText (juce::String (row.label) + (fast ? "  (speed 1)" : "  (speed 0)"),
                    juce::Rectangle<float> (1008.0f, legendY, 190.0f, 20.0f), juce::Justification::centredLeft);
    }

    juce::MemoryOutputStream out;
    if (! juce::PNGImageFormat().writeImageToStream (image, out))
        return 1;
    return juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]).replaceWithData (out.getData(), out.getDataSize()) ? 0 : 1;
}
