#include "presets/Utf8Text.h"

#include <cstdint>
#include <cstring>

bool isValidUtf8 (const char* bytes, size_t numBytes)
{
    const auto* data = reinterpret_cast<const unsigned char*> (bytes);

    for (size_t i = 0; i < numBytes;)
    {
        const auto lead = data[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t length = 0;
        std::uint32_t codePoint = 0, smallest = 0;

        if ((lead & 0xe0) == 0xc0)
        {
            length = 2;
            codePoint = lead & 0x1fu;
            smallest = 0x80;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            length = 3;
            codePoint = lead & 0x0fu;
            smallest = 0x800;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            length = 4;
            codePoint = lead & 0x07u;
            smallest = 0x10000;
        }
        else
        {
            return false;
        }

        if (numBytes - i < length)
            return false;

        for (size_t k = 1; k < length; ++k)
        {
            const auto continuation = data[i + k];

            if ((continuation & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (continuation & 0x3fu);
        }

        // The shortest form only; surrogates belong to UTF-16 alone.
        if (codePoint < smallest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += length;
    }

    return true;
}

bool isValidUtf8 (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return isValidUtf8 (bytes, std::strlen (bytes));
}

