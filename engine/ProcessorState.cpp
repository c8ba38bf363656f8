#include "engine/ProcessorState.h"

#include "engine/ParameterIds.h"

#include <cstring>

namespace ProcessorState
{
namespace
{
// The binary form written by juce::ValueTree::writeToStream and juce::var::writeToStream.
enum VarMarker : uint8_t
{
    markerInt = 1,
    markerBoolTrue = 2,
    markerBoolFalse = 3,
    markerDouble = 4,
    markerString = 5,
    markerInt64 = 6,
    markerArray = 7,
    markerBinary = 8,
    markerUndefined = 9
};

// What the plug-in writes is a root with a few properties and one child of two properties per
// parameter, one level deep. The limits below lie far beyond that, yet keep the framework's
// reader, which builds the tree after this walk, within milliseconds and a few megabytes for any
// state that passes: it compares each new property name with every one before it in the same
// tree, keeps every name in a global pool, and makes an object for every tree and every array
// item. Deeper nesting is refused as well: it keeps the recursion (ours and the framework's) off
// the end of the stack.
constexpr int maximumDepth = 32;
constexpr int maximumTrees = 4096;
constexpr int maximumPropertiesPerTree = 1024;
constexpr int maximumValues = 16384; // properties and array items, in all

// Whether the bytes are UTF-8 as the standard defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF, no stray or missing continuation bytes. The framework writes a name it
// cannot decode with a length that does not match its bytes, and everything after it reads
// back wrong.
bool isValidUtf8 (const uint8_t* text, size_t length)
{
    for (size_t i = 0; i < length;)
    {
        const auto lead = text[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t numContinuations = 0;
        uint8_t low = 0x80, high = 0xbf; // range of the first continuation byte

        if (lead >= 0xc2 && lead <= 0xdf)       numContinuations = 1;
        else if (lead == 0xe0)                  { numContinuations = 2; low = 0xa0; }
        else if (lead == 0xed)                  { numContinuations = 2; high = 0x9f; }
        else if (lead >= 0xe1 && lead <= 0xef)  numContinuations = 2;
        else if (lead == 0xf0)                  { numContinuations = 3; low = 0x90; }
        else if (lead >= 0xf1 && lead <= 0xf3)  numContinuations = 3;
        else if (lead == 0xf4)                  { numContinuations = 3; high = 0x8f; }
        else                                    return false;

        if (length - i - 1 < numContinuations || text[i + 1] < low || text[i + 1] > high)
            return false;

        for (size_t k = 2; k <= numContinuations; ++k)
            if ((text[i + k] & 0xc0) != 0x80)
                return false;

        i += numContinuations + 1;
    }
    return true;
}

class BoundedReader
{
public:
    BoundedReader (const uint8_t* start, size_t size) : position (start), end (start + size) {}

    bool tree (int depth)
    {
        if (depth > maximumDepth || --treesLeft < 0 || ! name())
            return false;

        int numProperties = 0;
        if (! count (numProperties) || numProperties > maximumPropertiesPerTree || (valuesLeft -= numProperties) < 0)
            return false;

        for (int i = 0; i < numProperties; ++i)
            if (! name() || ! value (depth + 1))
                return false;

        int numChildren = 0;
        if (! count (numChildren))
            return false;

        for (int i = 0; i < numChildren; ++i)
            if (! tree (depth + 1))
                return false;

        return true;
    }

private:
    size_t remaining() const { return (size_t) (end - position); }

    // A type or property name: not empty, valid UTF-8, ended by a zero byte.
    bool name()
    {
        const auto* terminator = static_cast<const uint8_t*> (std::memchr (position, 0, remaining()));
        if (terminator == nullptr || terminator == position || ! isValidUtf8 (position, (size_t) (terminator - position)))
            return false;

        position = terminator + 1;
        return true;
    }

    bool compressedInt (int& result)
    {
        if (remaining() < 1)
            return false;

        const auto sizeByte = *position++;
        if (sizeByte == 0)
        {
            result = 0;
            return true;
        }

        const auto numBytes = (size_t) (sizeByte & 0x7f);
        if (numBytes > 4 || remaining() < numBytes)
            return false;

        uint32_t magnitude = 0;
        for (size_t i = 0; i < numBytes; ++i)
            magnitude |= (uint32_t) position[i] << (8 * i);
        position += numBytes;

        if (magnitude > (uint32_t) std::numeric_limits<int>::max())
            return false;

        result = (sizeByte & 0x80) != 0 ? -(int) magnitude : (int) magnitude;
        return true;
    }

    // A count of items that each take at least one more byte: never more than the bytes left.
    bool count (int& result)
    {
        return compressedInt (result) && result >= 0 && (size_t) result <= remaining();
    }

    bool value (int depth)
    {
        if (depth > maximumDepth)
            return false;

        int numBytes = 0;
        if (! compressedInt (numBytes) || numBytes < 0 || (size_t) numBytes > remaining())
            return false;

        if (numBytes == 0)
            return true;

        const auto* valueEnd = position + numBytes;
        const auto marker = *position++;
        const auto payload = (size_t) (numBytes - 1);

        switch (marker)
        {
            case markerInt:       if (payload != 4) return false; break;
            case markerInt64:     if (payload != 8) return false; break;
            case markerDouble:    if (payload != 8) return false; break;
            case markerBoolTrue:
            case markerBoolFalse:
            case markerUndefined: if (payload != 0) return false; break;
            case markerArray:
            {
                // The items lie within the value's own bytes, and fill them.
                const auto* outerEnd = end;
                end = valueEnd;
                int numItems = 0;
                bool itemsFit = count (numItems) && (valuesLeft -= numItems) >= 0;
                for (int i = 0; itemsFit && i < numItems; ++i)
                    itemsFit = value (depth + 1);
                itemsFit = itemsFit && position == valueEnd;
                end = outerEnd;
                if (! itemsFit)
                    return false;
                break;
            }
            default: break; // strings, binary blobs and unknown kinds are skipped by their size
        }

        position = valueEnd;
        return true;
    }

    const uint8_t* position;
    const uint8_t* end;
    int treesLeft = maximumTrees;
    int valuesLeft = maximumValues;
};

// The same limits, over a tree already built (from a preset's XML, say).
class TreeMeasure
{
public:
    bool tree (const juce::ValueTree& node, int depth)
    {
        const auto numProperties = node.getNumProperties();
        if (depth > maximumDepth || --treesLeft < 0 || ! name (node.getType())
            || numProperties > maximumPropertiesPerTree || (valuesLeft -= numProperties) < 0)
            return false;

        for (int i = 0; i < numProperties; ++i)
        {
            const auto propertyName = node.getPropertyName (i);
            if (! name (propertyName) || ! value (node.getProperty (propertyName), depth + 1))
                return false;
        }

        for (const auto& child : node)
            if (! tree (child, depth + 1))
                return false;

        return true;
    }

private:
    // The name's bytes as the tree holds them (the framework's own byte count decodes them first).
    static bool name (const juce::Identifier& identifier)
    {
        const auto* bytes = identifier.toString().toRawUTF8();
        const auto length = std::strlen (bytes);
        return length > 0 && isValidUtf8 (reinterpret_cast<const uint8_t*> (bytes), length);
    }

    bool value (const juce::var& v, int depth)
    {
        if (depth > maximumDepth)
            return false;

        if (const auto* items = v.getArray())
        {
            if ((valuesLeft -= items->size()) < 0)
                return false;
            for (const auto& item : *items)
                if (! value (item, depth + 1))
                    return false;
        }
        return true;
    }

    int treesLeft = maximumTrees;
    int valuesLeft = maximumValues;
};

bool namesAParameter (const juce::ValueTree& child)
{
    if (! child.hasType ("PARAM"))
        return false;

    const auto id = child.getProperty ("id").toString();
    return std::any_of (std::begin (ParameterIds::all), std::end (ParameterIds::all),
                        [&id] (const char* known) { return id == known; });
}
} // namespace

bool isStorable (const juce::ValueTree& tree)
{
    return tree.isValid() && TreeMeasure().tree (tree, 0);
}

bool isWellFormedBinaryTree (const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0)
        return false;

    BoundedReader reader (static_cast<const uint8_t*> (data), sizeInBytes);
    return reader.tree (0);
}

juce::ValueTree read (const void* data, size_t sizeInBytes)
{
    if (! isWellFormedBinaryTree (data, sizeInBytes))
        return {};

    auto tree = juce::ValueTree::readFromData (data, sizeInBytes);

    for (const auto& child : tree)
        if (namesAParameter (child))
            return tree;

    return {};
}

void replaceNonFiniteValues (juce::ValueTree& tree,
                             const std::function<std::optional<float> (const juce::String& parameterId)>& valueFor)
{
    for (auto child : tree)
    {
        if (! child.hasType ("PARAM") || ! child.hasProperty ("value")
            || std::isfinite (static_cast<double> (child.getProperty ("value"))))
            continue;

        if (const auto value = valueFor (child.getProperty ("id").toString()))
            child.setProperty ("value", *value, nullptr);
    }
}
} // namespace ProcessorState
