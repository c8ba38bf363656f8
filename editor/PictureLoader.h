#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Brings embedded pictures into the framework's image cache without holding up the window. The
// film strips are large (over 100 MB of pixels together) and take a good part of a second to
// decode one after the other; a window shows its face at once and lets each control appear as
// its strip arrives. The pictures a window cannot show without (its face, its switches) decode
// the same way, first, while the window is built, and the window takes each with get() when it
// needs it. Pictures already in the cache cost nothing: no thread is started for them.
//
// The cache keys a picture by the address of its embedded data, as getFromMemory does, so
// whatever asks the cache for it afterwards (a look, a meter) finds it decoded.
//
// The decoding threads are always joined, however long one takes to come back. The framework's
// thread pool gives each of its threads 500 ms to stop and then kills it, and on a loaded machine
// a thread just back from its last picture can miss that: the kill ended the host's process.
class PictureLoader : private juce::AsyncUpdater
{
public:
    struct Picture
    {
        const char* data;
        int size;
    };

    // onReady runs on the message thread once for each requested picture that was not cached.
    explicit PictureLoader (std::function<void (const Picture&)> onReady);

    // Waits for a decode that is running (it cannot be stopped halfway) and drops those not
    // started; pictures decoded by then go into the cache for the next window.
    ~PictureLoader() override;

    static bool isCached (const Picture&);

    // The picture's pixels, exactly as the framework's image reader gives them but sooner; broken
    // data gives no picture.
    static juce::Image decode (const Picture&);

    // Decodes the pictures that are not cached on background threads, the first ones first.
    void load (const std::vector<Picture>& pictures);

    // A picture the caller needs now, from the cache: waits for the rest of its decode if load()
    // has it on its way (and does not report it then), and decodes it here if nothing has.
    juce::Image get (const Picture&);

    // Whether requested pictures are still on their way, and how many threads decode them.
    bool isLoading() const;
    int getNumDecodingThreads() const noexcept { return (int) decoders.size(); }

private:
    void handleAsyncUpdate() override;
    void moveDecodedIntoCache (bool report);
    void decodeWaitingPictures (bool waitForMore);
    void stopDecoding();

    std::function<void (const Picture&)> onReady;
    std::vector<std::thread> decoders;

    mutable std::mutex lock;
    std::condition_variable arrived, wanted;
    // Requested and not decoded yet; those no thread has started on, the first ones first.
    std::vector<const char*> onTheirWay;
    std::deque<Picture> waiting;
    bool stopping = false;
    std::vector<std::pair<Picture, juce::Image>> decoded;
    int outstanding = 0;

    // Run by a decoding thread after each picture it has handed over, before it looks for the
    // next: lets a test make a thread slow to come back, as a loaded machine does.
    friend struct PictureLoaderTestAccess;
    std::function<void()> afterEachPicture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureLoader)
};
