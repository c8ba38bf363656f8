#include "presets/ProcessorPresetManager.h"

#include "presets/BoundedXml.h"
#include "presets/PresetBox.h"
#include "presets/PresetNames.h"
#include "presets/SafeFileWrite.h"
#include "presets/StateLimits.h"

#include <cmath>

namespace
{
const juce::Identifier paramType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

bool isUsableValue (const juce::var& value)
{
    return ! value.isVoid() && std::isfinite (static_cast<double> (value));
}

// A preset is two levels deep. Whatever a load copies into the tree travels on in the processor
// state, whose reader refuses trees nested a few dozen levels deep: a preset nested deeper would
// load, and then neither the host's project nor the window's undo could bring its state back.
constexpr int maxPresetNesting = 8;

// The tree an XML preset stands for, or an invalid tree when loading would refuse it. What the
// processor state could not carry is refused: a name that is not UTF-8, which the framework writes
// into the state with the wrong length so that everything after it reads back wrong, and sizes the
// state's reader refuses. Taken into the parameter tree, either would make the host's project and
// the undo history unreadable from then on.
juce::ValueTree presetTreeOf (const juce::XmlElement& xml)
{
    if (! isNestedAtMost (xml, maxPresetNesting))
        return {};

    auto tree = juce::ValueTree::fromXml (xml);
    return StateLimits::fitsInState (tree) ? tree : juce::ValueTree();
}

// Whether two trees hold the same types, properties and children, with each value as it is
// written to a preset file.
bool holdsTheSame (const juce::ValueTree& a, const juce::ValueTree& b)
{
    if (a.getType().toString() != b.getType().toString() || a.getNumProperties() != b.getNumProperties()
        || a.getNumChildren() != b.getNumChildren())
        return false;

    for (int i = 0; i < a.getNumProperties(); ++i)
    {
        const auto name = a.getPropertyName (i);

        if (name.toString() != b.getPropertyName (i).toString() || a[name].toString() != b[name].toString())
            return false;
    }

    for (int i = 0; i < a.getNumChildren(); ++i)
        if (! holdsTheSame (a.getChild (i), b.getChild (i)))
            return false;

    return true;
}
} // namespace

ProcessorPresetManager::ProcessorPresetManager (juce::AudioProcessor& processorToUse,
                                                juce::AudioProcessorValueTreeState& parameterTree,
                                                const juce::File& presetRoot,
                                                const juce::String& extension)
    : processor (processorToUse),
      apvts (parameterTree),
      presetFolder (presetRoot),
      presetExtension (extension)
{
    if (! presetFolder.exists())
        presetFolder.createDirectory();

    apvts.state.setProperty (currentPresetId, "Default", nullptr);
    apvts.state.setProperty (presetModifiedId, false, nullptr);

    favoritesManager = std::make_unique<FavoritesManager> (presetFolder);

    createDefaultPresetIfMissing();
}

ProcessorPresetManager::~ProcessorPresetManager()
{
    favoritesManager.reset();
}

bool ProcessorPresetManager::savePreset (const juce::File& file)
{
    return savePreset (nullptr, file);
}

bool ProcessorPresetManager::savePreset (juce::ValueTree::Listener* listenerToExclude, const juce::File& file)
{
    auto target = file;

    if (target == juce::File())
    {
       #if JUCE_MODAL_LOOPS_PERMITTED
        juce::FileChooser chooser ("Choose output file location...",
                                   presetFolder.getNonexistentChildFile ("New Preset", presetExtension, true),
                                   "*" + presetExtension);

        if (! chooser.browseForFileToSave (true))
            return false;

        target = chooser.getResult();
       #else
        return false;
       #endif
    }

    // The name may have been typed or stored in a preset: it must not lead anywhere but to a
    // preset file below the root.
    if (! isWritablePresetTarget (target, presetFolder, presetExtension))
        return false;

    const auto name = target.getFileNameWithoutExtension();

    // The file carries its own name; the live tree takes it only once the file exists, so a failed
    // save never shows a name without a file.
    auto snapshot = stateToStore();
    snapshot.setProperty (currentPresetId, name, nullptr);
    snapshot.setProperty (presetModifiedId, false, nullptr);

    const auto xml = snapshot.createXml();

    if (xml == nullptr)
        return false;

    // A file that would not load as what was meant is not written over the old one: one larger
    // than a preset is read (the state may carry long texts, and escaping makes some four times
    // as long), or one that does not parse back to the state. One that does not read back so once
    // written is not reported as saved.
    const auto text = xml->toString();

    if (! readsBackAs (text, snapshot) || ! replaceFileWithText (target, text, maxPresetFileBytes)
        || ! isReadableFileOfAtMost (target, maxPresetFileBytes) || ! readsBackAs (target.loadFileAsString(), snapshot))
        return false;

    if (listenerToExclude != nullptr)
    {
        apvts.state.setPropertyExcludingListener (listenerToExclude, currentPresetId, name, nullptr);
        apvts.state.setPropertyExcludingListener (listenerToExclude, presetModifiedId, false, nullptr);
    }
    else
    {
        apvts.state.setProperty (currentPresetId, name, nullptr);
        apvts.state.setProperty (presetModifiedId, false, nullptr);
    }

    return true;
}

juce::ValueTree ProcessorPresetManager::stateToStore() const
{
    // The state as the processor hands it to a host, which stores what is played where a host's
    // automation left a parameter at a value that is not a number.
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    const auto stored = juce::ValueTree::readFromData (data.getData(), data.getSize());
    return stored.isValid() ? stored : apvts.copyState();
}

bool ProcessorPresetManager::loadPreset (const juce::File& file)
{
    return loadPreset (file, nullptr);
}

bool ProcessorPresetManager::loadPreset (const juce::File& file, PresetBox* box)
{
    auto source = file;

    if (! source.exists())
    {
       #if JUCE_MODAL_LOOPS_PERMITTED
        juce::FileChooser chooser ("Choose preset...", presetFolder, "*" + presetExtension);

        if (! chooser.browseForFileToOpen())
            return false;

        source = chooser.getResult();
       #else
        return false;
       #endif
    }

    if (! isReadableFileOfAtMost (source, maxPresetFileBytes))
        return false;

    bool loaded = false;

    if (auto xml = parseBoundedXml (source.loadFileAsString()))
        loaded = loadXmlPreset (*xml);
    else
        loaded = loadBinaryState (source);

    if (loaded && box != nullptr)
        box->bindPresetValues();

    return loaded;
}

bool ProcessorPresetManager::readsBackAs (const juce::String& text, const juce::ValueTree& intended) const
{
    const auto xml = parseBoundedXml (text);

    if (xml == nullptr)
        return false;

    const auto tree = presetTreeOf (*xml);

    if (! tree.isValid() || ! holdsTheSame (tree, intended))
        return false;

    // A preset that loads holds every parameter: a state that lost them on its way to the file
    // (a name the framework writes wrongly cuts off everything after it) is not the one meant.
    for (const auto* parameter : processor.getParameters())
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
            if (! tree.getChildWithProperty (idProperty, withId->paramID).hasType (paramType))
                return false;

    return true;
}

bool ProcessorPresetManager::loadXmlPreset (const juce::XmlElement& xml)
{
    auto incoming = presetTreeOf (xml);

    if (! incoming.isValid())
        return false;

    // Take the live values first, so that every parameter has a current value to fall back on.
    const auto current = apvts.copyState();
    bool holdsKnownParameter = false;

    // A value that is not a finite number would reach the audio thread as NaN or infinity. Every
    // child of an id is looked at: each one is bound to its parameter in turn, so a duplicate
    // further down is the one the parameter keeps.
    for (auto stored : incoming)
    {
        if (! stored.hasType (paramType))
            continue;

        const auto currentParam = current.getChildWithProperty (idProperty, stored[idProperty]);

        if (currentParam.isValid() && stored.hasProperty (valueProperty) && ! isUsableValue (stored[valueProperty]))
            stored.setProperty (valueProperty, currentParam[valueProperty], nullptr);
    }

    for (const auto& currentParam : current)
    {
        if (! currentParam.hasType (paramType))
            continue;

        const auto stored = incoming.getChildWithProperty (idProperty, currentParam[idProperty]);

        if (stored.isValid() && stored.hasType (paramType))
        {
            holdsKnownParameter = true;
        }
        else
        {
            // Copying replaces every child: a parameter without a child of its own would stay bound
            // to a node that is no longer in the tree, and its later changes would reach neither
            // presets nor the host. It keeps its current value instead.
            incoming.appendChild (currentParam.createCopy(), nullptr);
        }
    }

    // An XML file without a single known parameter is not a preset of this plug-in.
    if (! holdsKnownParameter)
        return false;

    apvts.state.copyPropertiesAndChildrenFrom (incoming, nullptr);
    return true;
}

bool ProcessorPresetManager::loadBinaryState (const juce::File& file)
{
    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    juce::MemoryBlock data;
    in.readIntoMemoryBlock (data);

    // The processor refuses data that is no complete state; it then keeps its tree, so a changed
    // tree is how a successful restore shows.
    const auto before = apvts.state;
    processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    return apvts.state != before;
}

void ProcessorPresetManager::loadPresetAtIndex (int index, PresetBox* box)
{
    if (index == -1)
        return;

    loadPreset (juce::isPositiveAndBelow (index, presetFiles.size()) ? presetFiles.getReference (index) : juce::File(), box);
}

void ProcessorPresetManager::createDefaultPresetIfMissing()
{
    const auto defaultFile = presetFolder.getChildFile ("Default" + presetExtension);

    if (! defaultFile.existsAsFile())
        savePreset (nullptr, defaultFile);
}
