#include "presets/BoundedXml.h"

bool isBoundedXmlText (const juce::String& text)
{
    int tags = 0;

    for (auto character : text)
        if (character == '<' && ++tags > maxXmlTags)
            return false;

    return ! text.containsIgnoreCase ("<!DOCTYPE");
}

std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text)
{
    return isBoundedXmlText (text) ? juce::XmlDocument::parse (text) : nullptr;
}

bool isNestedAtMost (const juce::XmlElement& element, int levels)
{
    if (levels <= 0)
        return false;

    for (const auto* child : element.getChildIterator())
        if (! isNestedAtMost (*child, levels - 1))
            return false;

    return true;
}
