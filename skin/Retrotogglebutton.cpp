#include "skin/Retrotogglebutton.h"

#include "skin/SkinMath.h"

Retrotogglebutton::Retrotogglebutton (const juce::String& name) : juce::ToggleButton (name)
{
}

Retrotogglebutton::~Retrotogglebutton() = default;

void Retrotogglebutton::paintButton (juce::Graphics& g, bool, bool)
{
    if (! image.isValid())
        return;

    const auto source = SkinMath::toggleFrameSource (getToggleState(), image.getWidth(), image.getHeight());
    g.drawImage (image, 0, 0, getWidth(), getHeight(), source.getX(), source.getY(), source.getWidth(),
                 source.getHeight(), false);
}
