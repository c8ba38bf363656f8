// What loading a host state costs the built bundle: the time of the component's setState (the
// host has decoded its project by then) and how much the process's peak memory grows meanwhile,
// for every damaged or oversized state of the host tests' table, and what the instance holds
// afterwards. Each state is loaded in a process of its own, so one that crashes or stalls a host
// shows as such in the table and the next one starts clean.
//
//   tavorine_state_bench [--bundle PATH] [--timeout SECONDS] [--filter TEXT] [--headroom MB]
//
// --bundle measures another build of the plug-in (an older one, say); the states are made from
// what that bundle writes. --headroom is how much address space each load may reserve beyond what
// the process has (2560 MB unless given): more than that fails the allocation, which shows as a
// crash, so that no state takes the machine's memory.
#include "editor/EditorSettings.h"
#include "tests/host/ComponentState.h"
#include "tests/host/HostileStates.h"

#include <juce_audio_processors/juce_audio_processors.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wzero-as-null-pointer-constant", "-Wextra-semi",
                                     "-Wunused-parameter")
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace Steinberg;

// A host's in-memory stream, as the framework's VST3 host hands the component its state.
class BytesStream final : public IBStream, public ISizeableStream
{
public:
    explicit BytesStream (const juce::MemoryBlock& data) : bytes (data) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (std::memcmp (iid, IBStream_iid, sizeof (TUID)) == 0 || std::memcmp (iid, FUnknown_iid, sizeof (TUID)) == 0)
        {
            *object = static_cast<IBStream*> (this);
            addRef();
            return kResultOk;
        }
        if (std::memcmp (iid, ISizeableStream_iid, sizeof (TUID)) == 0)
        {
            *object = static_cast<ISizeableStream*> (this);
            addRef();
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; } // lives on the stack

    tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // A position beyond the end (a seek may put it there) has nothing left to read.
        const auto available = juce::jmax ((int64) 0, (int64) bytes.getSize() - position);
        const auto n = (int32) juce::jlimit ((int64) 0, available, (int64) juce::jmax (0, numBytes));
        if (n > 0)
            std::memcpy (buffer, bytes.begin() + position, (size_t) n);
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultTrue;
    }
    tresult PLUGIN_API write (void*, int32, int32*) override { return kResultFalse; }
    tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
    {
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (int64) bytes.getSize();
        if (base + pos < 0)
            return kResultFalse;
        position = base + pos;
        if (result != nullptr)
            *result = position;
        return kResultTrue;
    }
    tresult PLUGIN_API tell (int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return kResultTrue;
    }
    tresult PLUGIN_API getStreamSize (int64& size) override
    {
        size = (int64) bytes.getSize();
        return kResultTrue;
    }
    tresult PLUGIN_API setStreamSize (int64) override { return kResultFalse; }

private:
    const juce::MemoryBlock& bytes;
    int64 position = 0;
    uint32 references = 1;
};

long statusKilobytes (const char* field)
{
    std::FILE* status = std::fopen ("/proc/self/status", "r");
    if (status == nullptr)
        return -1;
    char line[256];
    long value = -1;
    const auto length = std::strlen (field);
    while (std::fgets (line, sizeof (line), status) != nullptr)
        if (std::strncmp (line, field, length) == 0 && line[length] == ':')
            value = std::atol (line + length + 1);
    std::fclose (status);
    return value;
}

// Starts a new peak: the kernel's high-water mark of resident memory drops to what is resident now.
void resetPeakMemory()
{
    if (std::FILE* refs = std::fopen ("/proc/self/clear_refs", "w"))
    {
        std::fputs ("5", refs);
        std::fclose (refs);
    }
}

// The component state the instance would give its host now.
juce::MemoryBlock componentStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock host;
    instance.getStateInformation (host);
    return ComponentState::fromHostState (host);
}

// The values of the PARAM children of a component state written by the bundle, by id.
std::map<juce::String, juce::String> storedValues (const juce::MemoryBlock& componentState)
{
    std::map<juce::String, juce::String> values;
    const auto layout = ComponentState::layoutOf (componentState);
    const auto tree = juce::ValueTree::readFromData (componentState.begin() + ComponentState::chunkOffset,
                                                     layout.processorStateSize);
    for (const auto& child : tree)
        if (child.hasType ("PARAM"))
            values[child.getProperty ("id").toString()] = child.getProperty ("value").toString();
    return values;
}

std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::String& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
}

struct Setup
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::MemoryBlock good; // a component state holding other values than the instance
};

// Sets the values a state carries in one instance, takes its component state, then gives the same
// instance other values: a load that is refused keeps those.
Setup makeSetup (const juce::String& bundle)
{
    Setup setup;
    setup.instance = createInstance (bundle);
    if (setup.instance == nullptr)
        return setup;

    auto& parameters = setup.instance->getParameters();
    parameters[0]->setValueNotifyingHost (1.0f);  // bias 0.5
    parameters[1]->setValueNotifyingHost (0.4f);  // comp 4
    parameters[5]->setValueNotifyingHost (0.75f); // input gain +12 dB
    setup.good = componentStateOf (*setup.instance);

    parameters[0]->setValueNotifyingHost (0.4f);
    parameters[1]->setValueNotifyingHost (0.0f);
    parameters[5]->setValueNotifyingHost (0.5f);
    return setup;
}

// A state that makes the plug-in take gigabytes is reported, not allowed to take the machine: the
// child may reserve at most this much more address space than it has before the load.
void limitAddressSpace (int headroomMegabytes)
{
    const auto current = statusKilobytes ("VmSize");
    if (current <= 0)
        return;
    rlimit limit {};
    limit.rlim_cur = limit.rlim_max = (rlim_t) (current + headroomMegabytes * 1024L) * 1024;
    setrlimit (RLIMIT_AS, &limit);
}

// One case in this process: prints "outcome milliseconds kilobytes".
int runCase (const juce::String& bundle, int index, int headroomMegabytes)
{
    auto setup = makeSetup (bundle);
    if (setup.instance == nullptr)
        return 2;
    const auto cases = HostileStates::allCases (setup.good);
    if (! juce::isPositiveAndBelow (index, (int) cases.size()))
        return 2;
    const auto& state = cases[(size_t) index].componentState;

    struct ComponentOf final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;
    setup.instance->getExtensions (visitor);
    auto* component = visitor.component;
    if (component == nullptr)
        return 2;
    const auto before = componentStateOf (*setup.instance);

    BytesStream stream (state);
    limitAddressSpace (headroomMegabytes);
    const auto residentBefore = statusKilobytes ("VmRSS");
    resetPeakMemory();
    const auto start = std::chrono::steady_clock::now();
    component->setState (&stream);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const auto peak = statusKilobytes ("VmHWM");

    const auto after = componentStateOf (*setup.instance);
    const auto restoredValues = [&]
    {
        const auto stored = storedValues (after);
        for (const auto& [id, value] : storedValues (setup.good))
            if (stored.count (id) == 0 || stored.at (id) != value)
                return false;
        return true;
    };
    const char* outcome = after == before ? "kept" : restoredValues() ? "restored" : "other";
    std::printf ("%s %.2f %ld\n", outcome, std::chrono::duration<double, std::milli> (elapsed).count(),
                 peak - residentBefore);
    return 0;
}

struct Result
{
    juce::String outcome;
    double milliseconds = -1.0;
    long kilobytes = -1;
};

// Runs case index in a child process, which may crash or stall.
Result runChild (const char* self, const juce::String& bundle, int index, int timeoutSeconds, int headroomMegabytes)
{
    int fds[2];
    if (pipe (fds) != 0)
        return { "pipe failed" };

    const auto child = fork();
    if (child == 0)
    {
        dup2 (fds[1], STDOUT_FILENO);
        const int devNull = open ("/dev/null", O_WRONLY);
        dup2 (devNull, STDERR_FILENO);
        close (fds[0]);
        const auto caseArgument = std::to_string (index);
        const auto bundleArgument = bundle.toStdString();
        const auto headroomArgument = std::to_string (headroomMegabytes);
        execl (self, self, "--case", caseArgument.c_str(), "--bundle", bundleArgument.c_str(), "--headroom",
               headroomArgument.c_str(), (char*) nullptr);
        _exit (127);
    }
    close (fds[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (timeoutSeconds);
    int status = 0;
    bool timedOut = false;
    while (waitpid (child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill (child, SIGKILL);
            waitpid (child, &status, 0);
            timedOut = true;
            break;
        }
        usleep (20000);
    }

    char buffer[256] = {};
    const auto n = read (fds[0], buffer, sizeof (buffer) - 1);
    close (fds[0]);

    if (timedOut)
        return { "stalled (over " + juce::String (timeoutSeconds) + " s, stopped)" };
    if (WIFSIGNALED (status))
        return { "crash (" + juce::String (strsignal (WTERMSIG (status))) + ")" };
    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0 || n <= 0)
        return { "failed (exit " + juce::String (WEXITSTATUS (status)) + ")" };

    Result result;
    char outcome[32] = {};
    if (std::sscanf (buffer, "%31s %lf %ld", outcome, &result.milliseconds, &result.kilobytes) != 3)
        return { "unreadable" };
    result.outcome = outcome;
    return result;
}

} // namespace

int main (int argc, char** argv)
{
    auto bundle = juce::File (TAVORINE_VST3_BUNDLE).getFullPathName();
    int caseIndex = -1;
    int timeoutSeconds = 60;
    int headroomMegabytes = 2560;
    juce::String filter;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);
        if (option == "--bundle")       bundle = juce::File::getCurrentWorkingDirectory().getChildFile (value).getFullPathName();
        else if (option == "--case")    caseIndex = value.getIntValue();
        else if (option == "--timeout") timeoutSeconds = value.getIntValue();
        else if (option == "--filter")  filter = value;
        else if (option == "--headroom") headroomMegabytes = value.getIntValue();
    }

    // As in the tests: no preset or settings file of the user is touched.
    auto home = (std::filesystem::temp_directory_path() / "tavorine-bench-XXXXXX").string();
    if (mkdtemp (home.data()) == nullptr)
        return 1;
    setenv ("HOME", home.c_str(), 1);
    unsetenv ("XDG_CONFIG_HOME");
    const auto settings = std::filesystem::path (home) / "settings";
    std::filesystem::create_directory (settings);
    setenv (EditorSettings::folderVariable, settings.c_str(), 1);

    int exitCode = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        if (caseIndex >= 0)
        {
            exitCode = runCase (bundle, caseIndex, headroomMegabytes);
        }
        else
        {
            auto setup = makeSetup (bundle);
            if (setup.instance == nullptr)
            {
                std::fprintf (stderr, "no plug-in in %s\n", bundle.toRawUTF8());
                exitCode = 1;
            }
            else
            {
                const auto cases = HostileStates::allCases (setup.good);
                setup.instance.reset();
                std::printf ("Loading host states into %s\n(time of the component's setState; peak resident memory "
                             "above that before the load)\n\n", bundle.toRawUTF8());
                std::printf ("%-78s %-10s %-34s %10s %10s\n", "state", "size", "outcome (expected)", "ms", "MB");
                for (int i = 0; i < (int) cases.size(); ++i)
                {
                    const auto& c = cases[(size_t) i];
                    if (filter.isNotEmpty() && ! c.what.containsIgnoreCase (filter))
                        continue;
                    const auto result = runChild (argv[0], bundle, i, timeoutSeconds, headroomMegabytes);
                    const auto size = juce::File::descriptionOfSizeInBytes ((juce::int64) c.componentState.getSize());
                    const auto outcome = result.outcome + " (" + HostileStates::describe (c.expected) + ")";
                    if (result.milliseconds >= 0.0)
                        std::printf ("%-78s %-10s %-34s %10.1f %10.1f\n", c.what.toRawUTF8(), size.toRawUTF8(),
                                     outcome.toRawUTF8(), result.milliseconds, (double) result.kilobytes / 1024.0);
                    else
                        std::printf ("%-78s %-10s %-34s\n", c.what.toRawUTF8(), size.toRawUTF8(), outcome.toRawUTF8());
                    std::fflush (stdout);
                }
            }
        }
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return exitCode;
}
