/*
 * Checks isValidUtf8 against two lists of byte strings, one that must pass and one that must fail.
 * Each string goes in with its explicit size, so bytes after an embedded NUL still count. A
 * failing case prints its bytes in hex, because most of them are not printable.
 */
#include "presets/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>

TEST (Utf8Text, OnlyTheShortestFormOfACharacterIsUtf8)
{
    // The length argument of 10 keeps the NUL and the four bytes after it. Without it the string
    // would end at the NUL, and the case would test only the three letters before it.
    for (const auto& valid : { std::string(), std::string ("plain"), std::string ("\xc2\x80"), std::string ("W\xc3\xa4rme"),
                                     std::string ("\xe0\xa0\x80"), std::string ("\xed\x9f\xbf"), std::string ("\xee\x80\x80"),
                                     std::string ("\xef\xbf\xbf"), std::string ("\xf0\x90\x80\x80"), std::string ("\xf4\x8f\xbf\xbf"),
                                     std::string ("nul\0inside", 10) })
        EXPECT_TRUE (isValidUtf8 (valid.data(), valid.size())) << juce::String::toHexString (valid.data(), (int) valid.size());

    // The framework's own test takes the last three for text.
    for (const auto& invalid : { std::string ("\x80"), std::string ("\xbf"), std::string ("\xc0\x80"), std::string ("\xc1\xbf"),
                                       std::string ("\xe0\x9f\xbf"), std::string ("\xed\xa0\x80"), std::string ("\xed\xbf\xbf"),
                                       std::string ("\xf0\x8f\xbf\xbf"), std::string ("\xf4\x90\x80\x80"), std::string ("\xf5\x80\x80\x80"),
                                       std::string ("\xff"), std::string ("\xc3"), std::string ("\xe2\x82"), std::string ("\xf0\x9f\x8e"),
                                       std::string ("\xc3\x28"), std::string ("\xe5\x81\xc9="), std::string ("\xc9="),
                                       std::string ("\xf0\x90\x80\xc9") })
        EXPECT_FALSE (isValidUtf8 (invalid.data(), invalid.size())) << juce::String::toHexString (invalid.data(), (int) invalid.size());
}
