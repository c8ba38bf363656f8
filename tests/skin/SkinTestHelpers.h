#pragma once

#include "tests/support/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace SkinTest
{
// A transparent ARGB canvas with a drawing made on it.
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    draw (g);
    return image;
}

inline juce::Image snapshot (juce::Component& component)
{
    return render (component.getWidth(), component.getHeight(),
                   [&] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
}

inline bool identical (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

inline bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

    return true;
}

inline juce::uint8 maxAlpha (const juce::Image& image)
{
    juce::uint8 result = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = std::max (result, image.getPixelAt (x, y).getAlpha());

    return result;
}

// Software blending rounds through premultiplied bytes, so allow one step per channel.
inline ::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    const auto near = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

    if (near (actual.getAlpha(), expected.getAlpha()) && near (actual.getRed(), expected.getRed())
        && near (actual.getGreen(), expected.getGreen()) && near (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true) << ", expected "
                                         << expected.toDisplayString (true);
}

// A strip whose frame i is filled with a colour that names i, so a drawing shows which frame
// it took. Rows left over below the last whole frame are magenta: they must never show.
inline juce::Colour frameColour (int frame)
{
    return juce::Colour ((juce::uint8) (frame % 256), (juce::uint8) (255 - frame % 256), (juce::uint8) 40);
}

inline int frameFromColour (juce::Colour c)
{
    return c.getBlue() == 40 && c.getRed() + c.getGreen() == 255 ? (int) c.getRed() : -1;
}

inline juce::Image syntheticStrip (int width, int frameHeight, int frames, int extraRows = 0)
{
    return render (width, frameHeight * frames + extraRows,
                   [&] (juce::Graphics& g)
                   {
                       g.fillAll (juce::Colours::magenta);
                       for (int i = 0; i < frames; ++i)
                       {
                           g.setColour (frameColour (i));
                           g.fillRect (0, i * frameHeight, width, frameHeight);
                       }
                   });
}

inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::Point<float> downPosition = {})
{
    return TestSupport::mouseEventAt (component, position, downPosition);
}

// Stands in for the window system: collects the areas a component asks to have repainted and
// paints just those into a picture of what the screen shows, as a window would. The component
// owns its stand-in (the framework's cached-image slot), so it lives as long as the component.
class ScreenStandIn : public juce::CachedComponentImage
{
public:
    static ScreenStandIn& attachTo (juce::Component& component)
    {
        auto* standIn = new ScreenStandIn (component);
        component.setVisible (true);
        component.setCachedComponentImage (standIn);
        return *standIn;
    }

    // Something on top of the component (a popup) went away and uncovered this part of it.
    void uncover (juce::Rectangle<int> area) { component.repaint (area); }

    // The window system gets round to painting what was asked for.
    void paintAskedAreas()
    {
        for (const auto& area : asked)
        {
            screen.clear (area);
            juce::Graphics g (screen);
            g.reduceClipRegion (area);
            component.paint (g);
        }
        asked.clear();
    }

    int wholeRepaintsAsked = 0;
    juce::Image screen;

    // juce::CachedComponentImage
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++wholeRepaintsAsked;
        asked.add (component.getLocalBounds());
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        asked.add (area);
        return false;
    }
    void releaseResources() override {}

private:
    explicit ScreenStandIn (juce::Component& c)
        : screen (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true,
                  juce::SoftwareImageType()),
          component (c)
    {
    }

    juce::Component& component;
    juce::RectangleList<int> asked;
};

// Where a caller asked for the renders to be kept (TAVORINE_SKIN_RENDER_DIR), else nothing.
inline juce::File renderFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("TAVORINE_SKIN_RENDER_DIR", {});
    return path.isEmpty() ? juce::File() : juce::File (path);
}
} // namespace SkinTest
