#include "BinaryData.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
enum class Kind { wav, png, text, font };

struct Resource
{
    const char* identifier;
    const char* originalName;
    Kind kind;
    // WAV: channels, sample rate, frames, bits. PNG: width, height, frames (stacked vertically).
    int a, b, c, d;
};

const Resource table[] = {
    { "analysis_wav", "analysis.wav", Kind::wav, 2, 44100, 16396, 24 },
    { "typeF_3_75_96_wav", "typeF 3_75_96.wav", Kind::wav, 2, 96000, 35692, 24 },
    { "typeF_7_5__96_wav", "typeF 7_5 _96.wav", Kind::wav, 2, 96000, 31795, 24 },
    { "hysteresis_py", "hysteresis.py", Kind::text, 0, 0, 0, 0 },
    { "TYPEC_REF_7_5_ips_1_wav", "TYPEC_REF_7.5 ips_1.wav", Kind::wav, 2, 44100, 26460, 24 },
    { "TYPEC_REF_30_ips_1_wav", "TYPEC_REF_30 ips_1.wav", Kind::wav, 2, 44100, 26460, 24 },
    { "TypeC_IR_7_5_wav", "TypeC_IR_7_5.wav", Kind::wav, 1, 44100, 15165, 24 },
    { "TypeC_IR_15a_wav", "TypeC_IR_15a.wav", Kind::wav, 1, 44100, 14314, 24 },
    { "typeB_gain1_2_wav", "typeB_gain1_2.wav", Kind::wav, 2, 44100, 689, 24 },
    { "typeB_gain4_2_wav", "typeB_gain4_2.wav", Kind::wav, 2, 44100, 736, 24 },
    { "TypeD_3_34_ips_2_wav", "TypeD_3_34_ips_2.wav", Kind::wav, 2, 44100, 173, 24 },
    { "TypeD_7_12_ips_2_wav", "TypeD_7_12_ips_2.wav", Kind::wav, 2, 44100, 178, 24 },
    { "typeE_k10_0_dc_wav", "typeE_k10 0_dc.wav", Kind::wav, 2, 44100, 21736, 24 },
    { "typeE_k10_7_dc_wav", "typeE_k10 7_dc.wav", Kind::wav, 2, 44100, 20606, 24 },
    { "typeE_k20_6_dc_96_30ips_wav", "typeE_k20 6_dc_96 30ips.wav", Kind::wav, 2, 44100, 21784, 24 },
    { "typeE_k20_6_dc_96_wav", "typeE_k20 6_dc_96.wav", Kind::wav, 2, 44100, 21736, 24 },
    { "typeA_15_ir_wav", "typeA_15_ir.wav", Kind::wav, 1, 96000, 1024, 16 },
    { "typeA_75_ir_wav", "typeA_75_ir.wav", Kind::wav, 1, 96000, 1024, 16 },
    { "BACK_21x21png", "BACK_21x21png", Kind::png, 28, 56, 1, 0 },
    { "DEL_21x21_png", "DEL_21x21.png", Kind::png, 28, 56, 1, 0 },
    { "FWD_21x21_png", "FWD_21x21.png", Kind::png, 28, 56, 1, 0 },
    { "SAVE_21x21_png", "SAVE_21x21.png", Kind::png, 28, 56, 1, 0 },
    { "Tapemachine_delete_38x38px_png", "Tapemachine_delete_38x38px.png", Kind::png, 36, 71, 1, 0 },
    { "Tapemachine_left_38x38px_png", "Tapemachine_left_38x38px.png", Kind::png, 22, 65, 1, 0 },
    { "Tapemachine_right_38x38px_png", "Tapemachine_right_38x38px.png", Kind::png, 23, 65, 1, 0 },
    { "Tapemachine_save_38x38px_png", "Tapemachine_save_38x38px.png", Kind::png, 37, 71, 1, 0 },
    { "Bias_x129_png", "Bias_x129.png", Kind::png, 156, 19995, 129, 0 },
    { "Comp_x129_png", "Comp_x129.png", Kind::png, 156, 19995, 129, 0 },
    { "Crosswalk_x129_png", "Crosswalk_x129.png", Kind::png, 101, 14706, 129, 0 },
    { "HighPass_x129_png", "HighPass_x129.png", Kind::png, 156, 19995, 129, 0 },
    { "Input_129_png", "Input_129.png", Kind::png, 167, 21414, 129, 0 },
    { "LowPass_x129_png", "LowPass_x129.png", Kind::png, 156, 19995, 129, 0 },
    { "Output_129_png", "Output_129.png", Kind::png, 167, 21414, 129, 0 },
    { "Power_png", "Power.png", Kind::png, 206, 412, 2, 0 },
    { "Speed_png", "Speed.png", Kind::png, 103, 104, 2, 0 },
    { "Switch_png", "Switch.png", Kind::png, 73, 78, 2, 0 },
    { "Tape_Machine_BG_png", "Tape_Machine_BG.png", Kind::png, 1934, 880, 1, 0 },
    { "TypeA_png", "TypeA.png", Kind::png, 165, 156, 2, 0 },
    { "TypeB_png", "TypeB.png", Kind::png, 165, 156, 2, 0 },
    { "TypeC_png", "TypeC.png", Kind::png, 165, 156, 2, 0 },
    { "TypeD_png", "TypeD.png", Kind::png, 165, 156, 2, 0 },
    { "TypeE_png", "TypeE.png", Kind::png, 165, 156, 2, 0 },
    { "TypeF_png", "TypeF.png", Kind::png, 165, 156, 2, 0 },
    { "VogieSemiBoldExpanded_ttf", "Vogie-SemiBoldExpanded.ttf", Kind::font, 0, 0, 0, 0 },
    { "HV_W_Logo_png", "HV_W_Logo.png", Kind::png, 92, 86, 1, 0 },
    { "VU1_x76_png", "VU1_x76.png", Kind::png, 355, 14440, 76, 0 },
    { "VU2_x76_png", "VU2_x76.png", Kind::png, 355, 14440, 76, 0 },
};

constexpr int tableSize = (int) std::size (table);

TEST (ResourceTable, ListsEveryResourceInTableOrder)
{
    ASSERT_EQ (BinaryData::namedResourceListSize, tableSize);
    for (int i = 0; i < tableSize; ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[i], table[i].identifier) << i;
        EXPECT_STREQ (BinaryData::originalFilenames[i], table[i].originalName) << i;
    }
}

TEST (ResourceTable, LooksUpByIdentifierAndEndsEveryResourceWithAZeroByte)
{
    for (const auto& r : table)
    {
        SCOPED_TRACE (r.identifier);
        int size = -1;
        const char* data = BinaryData::getNamedResource (r.identifier, size);
        ASSERT_NE (data, nullptr);
        EXPECT_GT (size, 0);
        EXPECT_EQ (data[size], 0);
        EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (r.identifier), r.originalName);
    }

    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource ("typeA_75_ir_wav", size), BinaryData::typeA_75_ir_wav);
    EXPECT_EQ (size, BinaryData::typeA_75_ir_wavSize);
}

TEST (ResourceTable, UnknownNamesFindNothing)
{
    for (const char* name : { (const char*) nullptr, "", "TYPEA_75_IR_WAV", "typeA_75_ir.wav", "nothing" })
    {
        int size = -1;
        EXPECT_EQ (BinaryData::getNamedResource (name, size), nullptr) << (name ? name : "null");
        EXPECT_EQ (size, 0);
    }
    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("typeF_7_5__96_wav"), "typeF 7_5 _96.wav");
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("typeF 7_5 _96.wav"), nullptr);
}

uint32_t nameHash (const char* name)
{
    uint32_t h = 0;
    for (const char* c = name; *c != 0; ++c)
        h = 31 * h + (uint32_t) (int32_t) (signed char) *c;
    return h;
}

TEST (ResourceTable, LooksUpByTheHashOfTheNameAloneAndTheTableHashesAreDistinct)
{
    // The identifiers the generated table holds, not this file's copy of them.
    std::set<uint32_t> hashes;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        hashes.insert (nameHash (BinaryData::namedResourceList[i]));
    EXPECT_EQ ((int) hashes.size(), BinaryData::namedResourceListSize);

    // Two neighbouring letters (a, b) and (a + 1, b - 31) add the same to the hash ("yp" and "zQ":
    // 121 x 31 + 112 = 122 x 31 + 81). A name that is no identifier but shares an identifier's
    // hash finds that identifier's resource: the name is not compared again.
    const char* identifier = "TypeD_3_34_ips_2_wav";
    const std::string twin = std::string (identifier).replace (1, 2, "zQ");
    ASSERT_EQ (nameHash (twin.c_str()), nameHash (identifier));
    int size = -1;
    EXPECT_EQ (BinaryData::getNamedResource (twin.c_str(), size), BinaryData::TypeD_3_34_ips_2_wav);
    EXPECT_EQ (size, BinaryData::TypeD_3_34_ips_2_wavSize);
}

TEST (ResourceTable, EveryResourceDecodesWithTheFormatAndLayoutOfTheTable)
{
    juce::WavAudioFormat wav;
    for (const auto& r : table)
    {
        SCOPED_TRACE (r.identifier);
        int size = 0;
        const char* data = BinaryData::getNamedResource (r.identifier, size);
        ASSERT_NE (data, nullptr);

        switch (r.kind)
        {
            case Kind::wav:
            {
                std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (
                    new juce::MemoryInputStream (data, (size_t) size, false), true));
                ASSERT_NE (reader, nullptr);
                EXPECT_EQ ((int) reader->numChannels, r.a);
                EXPECT_EQ (reader->sampleRate, (double) r.b);
                EXPECT_EQ (reader->lengthInSamples, (juce::int64) r.c);
                EXPECT_EQ ((int) reader->bitsPerSample, r.d);
                EXPECT_FALSE (reader->usesFloatingPointData);
                break;
            }
            case Kind::png:
            {
                juce::PNGImageFormat png;
                juce::MemoryInputStream in (data, (size_t) size, false);
                ASSERT_TRUE (png.canUnderstand (in));
                in.setPosition (0);
                const auto image = png.decodeImage (in);
                ASSERT_TRUE (image.isValid());
                EXPECT_EQ (image.getWidth(), r.a);
                EXPECT_EQ (image.getHeight(), r.b);
                EXPECT_EQ (r.b % r.c, 0) << "frames of equal height";
                break;
            }
            case Kind::font:
            {
                auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
                ASSERT_NE (typeface, nullptr);
                break;
            }
            case Kind::text:
                EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (data, size));
                break;
        }
    }
}

TEST (ResourceTable, EmbeddedBytesAreTheGeneratedFiles)
{
    const juce::File folder (TAVORINE_GENERATED_RESOURCE_DIR);
    for (const auto& r : table)
    {
        juce::MemoryBlock onDisk;
        ASSERT_TRUE (folder.getChildFile (r.originalName).loadFileAsData (onDisk)) << r.originalName;
        int size = 0;
        const char* data = BinaryData::getNamedResource (r.identifier, size);
        EXPECT_EQ (juce::MemoryBlock (data, (size_t) size), onDisk) << r.originalName;
    }
}
} // namespace
