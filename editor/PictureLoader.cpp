#include "editor/PictureLoader.h"

namespace
{
juce::int64 cacheKey (const PictureLoader::Picture& picture)
{
    // The key getFromMemory uses.
    return (juce::int64) (juce::pointer_sized_int) picture.data;
}
} // namespace

PictureLoader::PictureLoader (std::function<void (const Picture&)> onReadyToUse)
    : onReady (std::move (onReadyToUse))
{
}

PictureLoader::~PictureLoader()
{
    if (decoders != nullptr)
    {
        decoders->removeAllJobs (true, -1);
        decoders.reset();
    }

    cancelPendingUpdate();
    moveDecodedIntoCache (false);
}

bool PictureLoader::isCached (const Picture& picture)
{
    return juce::ImageCache::getFromHashCode (cacheKey (picture)).isValid();
}

void PictureLoader::load (const std::vector<Picture>& pictures)
{
    std::vector<Picture> missing;

    for (const auto& picture : pictures)
        if (! isCached (picture))
            missing.push_back (picture);

    if (missing.empty())
        return;

    {
        const std::lock_guard<std::mutex> guard (lock);
        outstanding += (int) missing.size();
    }

    if (decoders == nullptr)
    {
        // One processor stays free for the message thread, which builds and paints the window
        // meanwhile.
        const auto threads = juce::jlimit (1, (int) missing.size(), juce::SystemStats::getNumCpus() - 1);
        decoders = std::make_unique<juce::ThreadPool> (juce::ThreadPoolOptions {}
                                                           .withThreadName ("Picture decoder")
                                                           .withNumberOfThreads (threads));
    }

    for (const auto& picture : missing)
    {
        decoders->addJob ([this, picture] {
            auto image = juce::ImageFileFormat::loadFrom (picture.data, (size_t) picture.size);
            {
                const std::lock_guard<std::mutex> guard (lock);
                decoded.emplace_back (picture, std::move (image));
            }
            triggerAsyncUpdate();
        });
    }
}

bool PictureLoader::isLoading() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return outstanding > 0;
}

void PictureLoader::handleAsyncUpdate()
{
    moveDecodedIntoCache (true);

    // Threads are kept only while there is something to decode.
    if (! isLoading())
        decoders.reset();
}

void PictureLoader::moveDecodedIntoCache (bool report)
{
    std::vector<std::pair<Picture, juce::Image>> arrived;

    {
        const std::lock_guard<std::mutex> guard (lock);
        arrived.swap (decoded);
    }

    for (auto& [picture, image] : arrived)
    {
        // Another window may have decoded the same picture meanwhile; the cache keeps one.
        if (! isCached (picture))
            juce::ImageCache::addImageToCache (image, cacheKey (picture));

        {
            const std::lock_guard<std::mutex> guard (lock);
            --outstanding;
        }

        if (report && onReady)
            onReady (picture);
    }
}
