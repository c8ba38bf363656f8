#include "presets/StateLimits.h"

#include "presets/Utf8Text.h"

#include <cstring>

namespace StateLimits
{
namespace
{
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
        return length > 0 && isValidUtf8 (bytes, length);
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
} // namespace

bool fitsInState (const juce::ValueTree& tree)
{
    return tree.isValid() && TreeMeasure().tree (tree, 0);
}
} // namespace StateLimits
