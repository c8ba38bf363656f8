#include "skin/IconButtons.h"

#include "BinaryData.h"
#include "skin/SkinStyle.h"

#include <cstring>

namespace IconArt
{
// Each icon is one SVG document in one raw string: the arrow (filled, so black) and a ring of
// radius 192 about the centre made of four quarter arcs, stroked 32 wide.
const char* const undoSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 512 512">
<path d="M245.09,327.74V290.42c57.07,0,84.51,13.47,108.58,38.68,5.4,5.65,15,1.32,14.29-6.43-5.45-61.45-34.14-117.09-122.87-117.09V168.26a8.32,8.32,0,0,0-14.05-6L146.58,242a8.2,8.2,0,0,0,0,11.94L231,333.71A8.32,8.32,0,0,0,245.09,327.74Z"/>
<path d="M256,64C362,64,448,150,448,256C448,362,362,448,256,448C150,448,64,362,64,256C64,150,150,64,256,64Z" style="fill:none;stroke:#000000;stroke-miterlimit:10;stroke-width:32px"/>
</svg>)svg";

// The undo arrow mirrored left to right: x becomes 512 - x, relative steps change sign and the
// arcs turn the other way.
const char* const redoSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 512 512">
<path d="M266.91,327.74V290.42c-57.07,0-84.51,13.47-108.58,38.68-5.4,5.65-15,1.32-14.29-6.43,5.45-61.45,34.14-117.09,122.87-117.09V168.26a8.32,8.32,0,0,1,14.05-6L365.42,242a8.2,8.2,0,0,1,0,11.94L281,333.71A8.32,8.32,0,0,1,266.91,327.74Z"/>
<path d="M256,64C362,64,448,150,448,256C448,362,362,448,256,448C150,448,64,362,64,256C64,150,150,64,256,64Z" style="fill:none;stroke:#000000;stroke-miterlimit:10;stroke-width:32px"/>
</svg>)svg";
} // namespace IconArt

namespace
{
std::unique_ptr<juce::Drawable> parseIcon (const char* svgText)
{
    return juce::Drawable::createFromImageData (svgText, std::strlen (svgText));
}

// The framework sends the release to the component that took the press, so a release inside
// the bounds completes a click and one outside cancels it.
void clickIfInside (const juce::Component& button, const juce::MouseEvent& event,
                    const std::function<void()>& onClick)
{
    if (button.getLocalBounds().contains (event.getPosition()) && onClick != nullptr)
        onClick();
}

juce::Rectangle<float> reducedBounds (const juce::Component& c, float amount)
{
    return SkinStyle::insetFloored (c.getLocalBounds().toFloat(), amount);
}

// Each paint recolours a fresh copy, so the stored icon stays black and the colour always
// follows the current enablement.
void paintIcon (juce::Graphics& g, const juce::Component& button, const juce::Drawable* icon, bool hover)
{
    if (icon == nullptr)
        return;

    const auto enabled = button.isEnabled();
    auto copy = icon->createCopy();
    copy->replaceColour (juce::Colours::black, enabled ? juce::Colours::white : juce::Colour (0xff666666));
    copy->drawWithin (g, reducedBounds (button, 4.0f), juce::RectanglePlacement::centred,
                      hover && enabled ? 1.0f : 0.7f);
}

juce::Path makeHeart()
{
    juce::Path heart;
    heart.startNewSubPath (0.5f, 0.9f);
    heart.cubicTo (0.5f, 0.9f, 0.0f, 0.55f, 0.0f, 0.35f);
    heart.cubicTo (0.0f, 0.1f, 0.25f, 0.0f, 0.5f, 0.25f);
    heart.cubicTo (0.75f, 0.0f, 1.0f, 0.1f, 1.0f, 0.35f);
    heart.cubicTo (1.0f, 0.55f, 0.5f, 0.9f, 0.5f, 0.9f);
    heart.closeSubPath();
    return heart;
}
} // namespace

//==============================================================================
IconClickable::IconClickable (WhileDisabled disabledBehaviour) : whileDisabled (disabledBehaviour)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

IconClickable::~IconClickable() = default;

void IconClickable::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void IconClickable::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void IconClickable::mouseUp (const juce::MouseEvent& event)
{
    if (whileDisabled == WhileDisabled::reactToClicks || isEnabled())
        clickIfInside (*this, event, onClick);
}

//==============================================================================
HeartFavButton::HeartFavButton() : IconClickable (WhileDisabled::reactToClicks), heartPath (makeHeart())
{
}

HeartFavButton::~HeartFavButton() = default;

void HeartFavButton::paint (juce::Graphics& g)
{
    const auto transform = heartPath.getTransformToScaleToFit (reducedBounds (*this, 6.0f), true,
                                                               juce::Justification::centred);

    if (favorite)
    {
        g.setColour (juce::Colour (0xffff6b6b).withAlpha (isHovered() ? 1.0f : 0.85f));
        g.fillPath (heartPath, transform);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha (isHovered() ? 0.6f : 0.3f));
        g.strokePath (heartPath, juce::PathStrokeType (1.5f), transform);
    }
}

//==============================================================================
HVLogoButton::HVLogoButton() : IconClickable (WhileDisabled::reactToClicks)
{
    logoImage = juce::ImageCache::getFromMemory (BinaryData::HV_W_Logo_png, BinaryData::HV_W_Logo_pngSize);
}

HVLogoButton::~HVLogoButton() = default;

void HVLogoButton::paint (juce::Graphics& g)
{
    if (! logoImage.isValid())
        return;

    const auto area = reducedBounds (*this, 2.0f);
    const juce::Rectangle<int> truncated ((int) area.getX(), (int) area.getY(), (int) area.getWidth(),
                                          (int) area.getHeight());

    g.setOpacity (isHovered() ? 1.0f : 0.7f);
    g.drawImageWithin (logoImage, truncated.getX(), truncated.getY(), truncated.getWidth(), truncated.getHeight(),
                       juce::RectanglePlacement::centred, false);
}

//==============================================================================
ArrowIconButton::ArrowIconButton (const char* svgText)
    : IconClickable (WhileDisabled::ignoreClicks), icon (parseIcon (svgText))
{
}

ArrowIconButton::~ArrowIconButton() = default;

void ArrowIconButton::paint (juce::Graphics& g)
{
    paintIcon (g, *this, icon.get(), isHovered());
}

UndoIconButton::UndoIconButton() : ArrowIconButton (IconArt::undoSvg) {}

RedoIconButton::RedoIconButton() : ArrowIconButton (IconArt::redoSvg) {}
