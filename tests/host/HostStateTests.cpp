// Damaged and oversized states handed to the built bundle through the framework's VST3 hosting,
// as a host restores a project: each is refused with the current state kept, or taken whole,
// without crashing, and without taking memory the state does not account for.
#include "tests/host/ComponentState.h"
#include "tests/host/HostSupport.h"
#include "tests/host/HostileStates.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define TAVORINE_SANITIZED_BUILD 1
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define TAVORINE_SANITIZED_BUILD 1
 #endif
#endif

namespace
{
using HostileStates::Expected;

// While it lives, the process may reserve at most this much more address space than it has: a
// load that sizes a buffer by a damaged count fails at once instead of taking gigabytes (the
// framework then throws out of a function that must not throw, which ends the process). The
// sanitizers reserve terabytes for their own bookkeeping, so sanitized builds go without it.
class ScopedAddressSpaceHeadroom
{
public:
    explicit ScopedAddressSpaceHeadroom (rlim_t headroomBytes)
    {
       #if ! TAVORINE_SANITIZED_BUILD
        getrlimit (RLIMIT_AS, &previous);
        const auto used = virtualMemoryBytes();
        if (used > 0)
        {
            rlimit limit = previous;
            limit.rlim_cur = std::min (previous.rlim_cur, used + headroomBytes);
            active = setrlimit (RLIMIT_AS, &limit) == 0;
        }
       #else
        juce::ignoreUnused (headroomBytes);
       #endif
    }

    ~ScopedAddressSpaceHeadroom()
    {
        if (active)
            setrlimit (RLIMIT_AS, &previous);
    }

private:
    static rlim_t virtualMemoryBytes()
    {
        const auto status = juce::File ("/proc/self/status").loadFileAsString();
        const auto line = status.fromFirstOccurrenceOf ("VmSize:", false, false).upToFirstOccurrenceOf ("\n", false, false);
        return (rlim_t) line.trim().getLargeIntValue() * 1024;
    }

    rlimit previous {};
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedAddressSpaceHeadroom)
};

// Four times the largest state, and what the host's own decoding of it needs, with room to spare.
constexpr rlim_t loadHeadroom = 192 * 1024 * 1024;

// The plug-in's own parameters (the host's bypass, which the framework adds, left out).
std::vector<float> valuesOf (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (auto* parameter : instance.getParameters())
        if (parameter != instance.getBypassParameter())
            values.push_back (parameter->getValue());
    return values;
}

testing::AssertionResult sameValues (const std::vector<float>& actual, const std::vector<float>& expected)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << actual.size() << " parameters instead of " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i)
        if (std::abs (actual[i] - expected[i]) > 1.0e-4f)
            return testing::AssertionFailure() << "parameter " << i << " is " << actual[i] << " instead of " << expected[i];
    return testing::AssertionSuccess();
}

juce::MemoryBlock hostStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

// An instance holding other values than the good state, which every case is loaded into.
class HostState : public testing::Test
{
protected:
    void SetUp() override
    {
        auto source = HostSupport::createInstance();
        ASSERT_NE (source, nullptr);
        auto& parameters = source->getParameters();
        parameters[0]->setValueNotifyingHost (1.0f);  // bias 0.5
        parameters[1]->setValueNotifyingHost (0.4f);  // comp 4
        parameters[5]->setValueNotifyingHost (0.75f); // input gain +12 dB
        sourceValues = valuesOf (*source);
        sourceHostState = hostStateOf (*source);
        good = ComponentState::fromHostState (sourceHostState);
        ASSERT_GT (good.getSize(), ComponentState::chunkOffset);

        instance = HostSupport::createInstance();
        ASSERT_NE (instance, nullptr);
        instance->getParameters()[0]->setValueNotifyingHost (0.4f); // bias 0.2
        currentValues = valuesOf (*instance);
        currentHostState = hostStateOf (*instance);
    }

    // Loads each case as a host restores a project, checks what the instance holds, and puts the
    // current state back for the next.
    void loadEach (const std::vector<HostileStates::Case>& cases)
    {
        ASSERT_FALSE (cases.empty());
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const auto project = ComponentState::toHostState (sourceHostState, c.componentState);
            {
                ScopedAddressSpaceHeadroom headroom (loadHeadroom);
                instance->setStateInformation (project.getData(), (int) project.getSize());
            }

            const auto kept = hostStateOf (*instance) == currentHostState;
            const auto restored = ! kept && sameValues (valuesOf (*instance), sourceValues);

            switch (c.expected)
            {
                case Expected::kept:
                    EXPECT_TRUE (kept) << sameValues (valuesOf (*instance), currentValues).message();
                    break;
                case Expected::restored:
                    EXPECT_TRUE (restored) << sameValues (valuesOf (*instance), sourceValues).message();
                    break;
                case Expected::keptOrRestored:
                    EXPECT_TRUE (kept || restored) << sameValues (valuesOf (*instance), sourceValues).message();
                    break;
            }

            if (! kept)
            {
                instance->setStateInformation (currentHostState.getData(), (int) currentHostState.getSize());
                ASSERT_TRUE (hostStateOf (*instance) == currentHostState);
            }
        }
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::vector<float> sourceValues, currentValues;
    juce::MemoryBlock sourceHostState, currentHostState, good;
};

TEST_F (HostState, TheGoodStateIsRestored)
{
    loadEach ({ { "the good state", good, Expected::restored } });
}

TEST_F (HostState, ATrailerSizeThatDoesNotFitIsRefused)
{
    // 0x7fffffff, 0x80000000, 0xffffffff or a flip of any of bits 20-63 read far outside the
    // host's buffer.
    loadEach (HostileStates::trailerSizeCases (good));
}

TEST_F (HostState, DamagedPrivateDataInTheTrailerIsRefused)
{
    loadEach (HostileStates::privateDataCases (good));
}

TEST_F (HostState, PrivateDataAsTheFrameworkWritesItStillSetsTheHostBypass)
{
    const auto withBypass = HostileStates::privateDataCases (good).front();
    ASSERT_TRUE (withBypass.what.contains ("bypass on"));
    const auto project = ComponentState::toHostState (sourceHostState, withBypass.componentState);
    instance->setStateInformation (project.getData(), (int) project.getSize());
    EXPECT_EQ (instance->getBypassParameter()->getValue(), 1.0f);
    EXPECT_TRUE (sameValues (valuesOf (*instance), sourceValues));
}

TEST_F (HostState, AFlippedChunkSizeInTheBankHeaderLoadsOrIsRefusedWithoutTakingGigabytes)
{
    loadEach (HostileStates::chunkSizeCases (good));
}

TEST_F (HostState, ABankOfProgramsWithHugeCountsIsRefused)
{
    loadEach (HostileStates::programBankCases (good));
}

TEST_F (HostState, StatesFarLargerThanThePluginWritesAreRefusedAndLongTextsLoad)
{
    loadEach (HostileStates::oversizedTreeCases (good));
}

TEST_F (HostState, ANameThatIsNotUtf8IsRefused)
{
    loadEach (HostileStates::nameCases (good));
}

TEST_F (HostState, NamesAndTextsInAnyScriptComeBackFromEverySave)
{
    // Valid UTF-8 of two, three and four bytes a character, in property names, a child's type
    // and the preset name: taken, saved, and restored by a fresh instance byte for byte.
    const auto layout = ComponentState::layoutOf (good);
    auto tree = juce::ValueTree::readFromData (good.begin() + ComponentState::chunkOffset, layout.processorStateSize);
    ASSERT_TRUE (tree.isValid());
    const auto utf8 = [] (const char* bytes) { return juce::String (juce::CharPointer_UTF8 (bytes)); };
    tree.setProperty ("Current_Selected_Preset", utf8 ("\xc3\x9c" "berspielung \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\x9b"), nullptr);
    tree.setProperty (juce::Identifier (utf8 ("N\xc3\xa4me")), 1, nullptr);
    tree.setProperty (juce::Identifier (utf8 ("\xf0\x9f\x8e\x9b")), "x", nullptr);
    tree.appendChild (juce::ValueTree (juce::Identifier (utf8 ("\xe6\x97\xa5\xe6\x9c\xac"))), nullptr);

    const auto project = ComponentState::toHostState (sourceHostState, ComponentState::withProcessorState (good, ComponentState::bytesOf (tree)));
    instance->setStateInformation (project.getData(), (int) project.getSize());
    EXPECT_TRUE (sameValues (valuesOf (*instance), sourceValues));

    const auto saved = hostStateOf (*instance);
    const auto savedTree = [] (const juce::MemoryBlock& hostState)
    {
        const auto component = ComponentState::fromHostState (hostState);
        return juce::ValueTree::readFromData (component.begin() + ComponentState::chunkOffset,
                                              ComponentState::layoutOf (component).processorStateSize);
    };
    EXPECT_TRUE (savedTree (saved).isEquivalentTo (tree)) << savedTree (saved).toXmlString();

    auto fresh = HostSupport::createInstance();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_TRUE (hostStateOf (*fresh) == saved);
}

TEST_F (HostState, AfterAStateWithANameThatIsNotUtf8EverySaveStillRestores)
{
    // A root property "N\xf0ame" or a child type "PA\xf0AM" was taken, and the framework then wrote
    // every save with it wrong: a fresh instance restored neither the values nor the root
    // properties.
    for (const auto& c : HostileStates::nameCases (good))
    {
        if (! c.what.contains ("xf0"))
            continue;
        SCOPED_TRACE (c.what);
        const auto project = ComponentState::toHostState (sourceHostState, c.componentState);
        instance->setStateInformation (project.getData(), (int) project.getSize());

        const auto saved = hostStateOf (*instance);
        auto fresh = HostSupport::createInstance();
        ASSERT_NE (fresh, nullptr);
        fresh->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_TRUE (sameValues (valuesOf (*fresh), currentValues));
        EXPECT_TRUE (hostStateOf (*fresh) == currentHostState);
    }
}
} // namespace
