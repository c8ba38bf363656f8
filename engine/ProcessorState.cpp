#include "engine/ProcessorState.h"

#include "engine/ParameterIds.h"
#include "presets/StateLimits.h"
#include "presets/Utf8Text.h"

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

using namespace StateLimits;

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
        if (terminator == nullptr || terminator == position || ! isValidUtf8 (reinterpret_cast<const char*> (position), (size_t) (terminator - position)))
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

bool namesAParameter (const juce::ValueTree& child)
{
    if (! child.hasType ("PARAM"))
        return false;

    const auto id = child.getProperty ("id").toString();
    return std::any_of (std::begin (ParameterIds::all), std::end (ParameterIds::all),
                        [&id] (const char* known) { return id == known; });
}
} // namespace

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
