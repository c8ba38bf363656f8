#include "engine/ProcessorState.h"

#include "engine/ParameterIds.h"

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

// Deeper nesting than this is not something the plug-in writes; refusing it keeps the recursion
// (ours and the framework's) off the end of the stack.
constexpr int maximumDepth = 32;

class BoundedReader
{
public:
    BoundedReader (const uint8_t* start, size_t size) : position (start), end (start + size) {}

    bool tree (int depth)
    {
        if (depth > maximumDepth)
            return false;

        size_t typeLength = 0;
        if (! string (typeLength) || typeLength == 0)
            return false;

        int numProperties = 0;
        if (! count (numProperties))
            return false;

        for (int i = 0; i < numProperties; ++i)
        {
            size_t nameLength = 0;
            if (! string (nameLength) || nameLength == 0 || ! value (depth + 1))
                return false;
        }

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

    bool string (size_t& length)
    {
        const auto* terminator = static_cast<const uint8_t*> (std::memchr (position, 0, remaining()));
        if (terminator == nullptr)
            return false;

        length = (size_t) (terminator - position);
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
                BoundedReader inner (position, payload);
                int numElements = 0;
                if (! inner.count (numElements))
                    return false;
                for (int i = 0; i < numElements; ++i)
                    if (! inner.value (depth + 1))
                        return false;
                if (inner.remaining() != 0)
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
