// Writes every embedded resource file except the typeface into the folder given on the command
// line: tavorine_resource_gen <folder> [typeface file].
#include "Artwork.h"
#include "ImpulseResponses.h"
#include "HysteresisScript.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: tavorine_resource_gen <output folder> [typeface file]\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << argv[1] << "\n";
        return 1;
    }
    const juce::File fontFile = argc == 3 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])
                                          : juce::File();

    // Images need the framework's graphics but no display.
    juce::ScopedJuceInitialiser_GUI framework;

    bool ok = resources::writeImpulseResponses (folder);
    ok = resources::writeArtwork (folder, fontFile) && ok;
    ok = folder.getChildFile ("hysteresis.py").replaceWithText (resources::hysteresisScript) && ok;
    if (! ok)
        std::cerr << "could not write every resource into " << folder.getFullPathName() << "\n";
    return ok ? 0 : 1;
}
