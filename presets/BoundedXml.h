#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Text from outside (a preset file, the window's settings file) reaches the framework's XML reader
// only within bounds that every file of this plug-in keeps. The reader goes one call deeper on the
// stack for every level of nesting, so a few hundred kilobytes of nested elements run it off any
// thread's stack. It also expands the entities that a document type declaration defines, in a loop
// that can run for ever while its memory grows, and it reads any file such a declaration names
// (a pipe, a device). A preset or the settings hold some twenty tags and never a declaration.
inline constexpr int maxXmlTags = 1024;

// True when the text has at most maxXmlTags tags and no document type declaration.
bool isBoundedXmlText (const juce::String& text);

// The parsed text; nullptr when it is out of those bounds or no XML.
std::unique_ptr<juce::XmlElement> parseBoundedXml (const juce::String& text);

// Whether no element lies more than `levels` deep, the element itself being the first level.
bool isNestedAtMost (const juce::XmlElement& element, int levels);
