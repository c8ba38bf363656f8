// Writes every embedded resource file into the folder given on the command line.
// Placeholder content until the tape model and the artwork are in: correct formats and layouts.
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_graphics/juce_graphics.h>

namespace
{
struct WavSpec { const char* name; int channels; double rate; int frames; int bits; };
struct ImageSpec { const char* name; int width; int height; };

bool writeWav (const juce::File& file, const WavSpec& spec)
{
    juce::AudioBuffer<float> buffer (spec.channels, spec.frames);
    buffer.clear();
    for (int c = 0; c < spec.channels; ++c)
        buffer.setSample (c, 0, 0.5f);

    file.deleteFile();
    std::unique_ptr<juce::OutputStream> out (file.createOutputStream().release());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (out.get(), spec.rate,
        (unsigned int) spec.channels, spec.bits, {}, 0));
    if (writer == nullptr)
        return false;
    out.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, spec.frames);
}

bool writePng (const juce::File& file, const ImageSpec& spec)
{
    juce::Image image (juce::Image::ARGB, spec.width, spec.height, true);
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    const WavSpec wavs[] = {
        { "analysis.wav", 2, 44100, 16396, 24 },
        { "typeF 3_75_96.wav", 2, 96000, 35692, 24 },
        { "typeF 7_5 _96.wav", 2, 96000, 31795, 24 },
        { "TYPEC_REF_7.5 ips_1.wav", 2, 44100, 26460, 24 },
        { "TYPEC_REF_30 ips_1.wav", 2, 44100, 26460, 24 },
        { "TypeC_IR_7_5.wav", 1, 44100, 15165, 24 },
        { "TypeC_IR_15a.wav", 1, 44100, 14314, 24 },
        { "typeB_gain1_2.wav", 2, 44100, 689, 24 },
        { "typeB_gain4_2.wav", 2, 44100, 736, 24 },
        { "TypeD_3_34_ips_2.wav", 2, 44100, 173, 24 },
        { "TypeD_7_12_ips_2.wav", 2, 44100, 178, 24 },
        { "typeE_k10 0_dc.wav", 2, 44100, 21736, 24 },
        { "typeE_k10 7_dc.wav", 2, 44100, 20606, 24 },
        { "typeE_k20 6_dc_96 30ips.wav", 2, 44100, 21784, 24 },
        { "typeE_k20 6_dc_96.wav", 2, 44100, 21736, 24 },
        { "typeA_15_ir.wav", 1, 96000, 1024, 16 },
        { "typeA_75_ir.wav", 1, 96000, 1024, 16 },
    };

    const ImageSpec images[] = {
        { "BACK_21x21png", 28, 56 }, { "DEL_21x21.png", 28, 56 }, { "FWD_21x21.png", 28, 56 },
        { "SAVE_21x21.png", 28, 56 }, { "Tapemachine_delete_38x38px.png", 36, 71 },
        { "Tapemachine_left_38x38px.png", 22, 65 }, { "Tapemachine_right_38x38px.png", 23, 65 },
        { "Tapemachine_save_38x38px.png", 37, 71 },
        { "Bias_x129.png", 156, 19995 }, { "Comp_x129.png", 156, 19995 },
        { "Crosswalk_x129.png", 101, 14706 }, { "HighPass_x129.png", 156, 19995 },
        { "Input_129.png", 167, 21414 }, { "LowPass_x129.png", 156, 19995 },
        { "Output_129.png", 167, 21414 }, { "Power.png", 206, 412 }, { "Speed.png", 103, 104 },
        { "Switch.png", 73, 78 }, { "Tape_Machine_BG.png", 1934, 880 },
        { "TypeA.png", 165, 156 }, { "TypeB.png", 165, 156 }, { "TypeC.png", 165, 156 },
        { "TypeD.png", 165, 156 }, { "TypeE.png", 165, 156 }, { "TypeF.png", 165, 156 },
        { "HV_W_Logo.png", 92, 86 }, { "VU1_x76.png", 355, 14440 }, { "VU2_x76.png", 355, 14440 },
    };

    bool ok = true;
    for (const auto& w : wavs)
        ok = writeWav (folder.getChildFile (w.name), w) && ok;
    for (const auto& i : images)
        ok = writePng (folder.getChildFile (i.name), i) && ok;
    ok = folder.getChildFile ("hysteresis.py").replaceWithText ("print('tape')\n") && ok;
    return ok ? 0 : 1;
}
