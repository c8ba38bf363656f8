#include "tests/support/TestSupport.h"

#include "editor/EditorSettings.h"

#include <cstdlib>

namespace TestSupport
{
void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return condition();
        pumpMessages (5);
    }
    return true;
}

juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                               juce::Point<float> downPosition, juce::ModifierKeys modifiers)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             modifiers,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             downPosition,
             now,
             1,
             false };
}

juce::File homeFolder()
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}));
}

ScopedSettingsFolder::ScopedSettingsFolder()
    : previous (juce::SystemStats::getEnvironmentVariable (EditorSettings::folderVariable, {})),
      folder (homeFolder().getChildFile ("settings-folders").getNonexistentChildFile ("settings", {}, false))
{
    folder.createDirectory();
    setenv (EditorSettings::folderVariable, folder.getFullPathName().toRawUTF8(), 1);
}

ScopedSettingsFolder::~ScopedSettingsFolder()
{
    setenv (EditorSettings::folderVariable, previous.toRawUTF8(), 1);
    folder.deleteRecursively();
}
} // namespace TestSupport
