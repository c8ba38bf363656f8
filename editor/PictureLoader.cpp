#include "editor/PictureLoader.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <system_error>

namespace
{
juce::int64 cacheKey (const PictureLoader::Picture& picture)
{
    // The key getFromMemory uses.
    return (juce::int64) (juce::pointer_sized_int) picture.data;
}

juce::uint32 bigEndian32 (const unsigned char* bytes)
{
    return ((juce::uint32) bytes[0] << 24) | ((juce::uint32) bytes[1] << 16) | ((juce::uint32) bytes[2] << 8) | bytes[3];
}

// Whether the PNG holds 8-bit RGB or RGBA samples, not interlaced, with nothing before its pixel
// data that asks a reader to change them (gamma, colour space, palette, transparency). Data cut
// short counts as such a PNG when its header says so: decoding it then fails.
bool isPlainRgbPng (const unsigned char* bytes, size_t size)
{
    constexpr size_t signatureSize = 8, headerEnd = signatureSize + 8 + 13;

    if (size < headerEnd || png_sig_cmp (bytes, 0, signatureSize) != 0 || std::memcmp (bytes + 12, "IHDR", 4) != 0)
        return false;

    const auto* header = bytes + 16;
    const auto bitDepth = header[8], colourType = header[9], interlace = header[12];

    if (bitDepth != 8 || (colourType != PNG_COLOR_TYPE_RGB && colourType != PNG_COLOR_TYPE_RGB_ALPHA) || interlace != PNG_INTERLACE_NONE)
        return false;

    for (auto chunk = headerEnd + 4; chunk + 8 <= size;)
    {
        const auto* type = bytes + chunk + 4;

        if (std::memcmp (type, "IDAT", 4) == 0)
            break;

        for (const auto* changing : { "gAMA", "cHRM", "sRGB", "iCCP", "PLTE", "tRNS" })
            if (std::memcmp (type, changing, 4) == 0)
                return false;

        chunk += 12 + (size_t) bigEndian32 (bytes + chunk);
    }

    return true;
}
} // namespace

// A plain RGB or RGBA PNG is decoded straight into the picture's own pixels. The framework's
// reader gives the same pixels, but decodes into a buffer of its own first and copies them over
// one by one, which makes a film strip take about half as long again. Anything else is left to
// the framework, except broken data (whose error the framework's reader does not survive): that
// gives no picture.
juce::Image PictureLoader::decode (const Picture& picture)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (picture.data);

    if (! isPlainRgbPng (bytes, (size_t) picture.size))
        return juce::ImageFileFormat::loadFrom (picture.data, (size_t) picture.size);

    png_image reader {};
    reader.version = PNG_IMAGE_VERSION;

    if (png_image_begin_read_from_memory (&reader, bytes, (size_t) picture.size) == 0)
        return {};

    const auto hasAlpha = (reader.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    reader.format = hasAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;

    juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) reader.width, (int) reader.height, false);
    image.getProperties()->set ("originalImageHadAlpha", hasAlpha);

    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        // The rows in the order and layout the framework keeps its pixels in.
        if (pixels.pixelStride != (hasAlpha ? 4 : 3))
        {
            png_image_free (&reader);
            return juce::ImageFileFormat::loadFrom (picture.data, (size_t) picture.size);
        }

        if (png_image_finish_read (&reader, nullptr, pixels.data, (png_int_32) pixels.lineStride, nullptr) == 0)
            return {};

        if (hasAlpha)
            for (int y = 0; y < pixels.height; ++y)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

                for (int x = 0; x < pixels.width; ++x)
                    pixel[x].premultiply();
            }
    }

    return image;
}

PictureLoader::PictureLoader (std::function<void (const Picture&)> onReadyToUse)
    : onReady (std::move (onReadyToUse))
{
}

PictureLoader::~PictureLoader()
{
    stopDecoding();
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

        for (const auto& picture : missing)
        {
            onTheirWay.push_back (picture.data);
            waiting.push_back (picture);
        }
    }

    if (! decoders.empty())
    {
        wanted.notify_all();
        return;
    }

    // Half the processors: the message thread builds, places and paints the window meanwhile,
    // and the host and the display server want theirs too. Using all but one of them finished
    // the strips little sooner and delayed the window's first picture.
    const auto threads = juce::jlimit (1, (int) missing.size(), juce::SystemStats::getNumCpus() / 2);

    for (int i = 0; i < threads; ++i)
    {
        try
        {
            decoders.emplace_back ([this] {
                juce::Thread::setCurrentThreadName ("Picture decoder");
                decodeWaitingPictures (true);
            });
        }
        catch (const std::system_error&)
        {
            break; // no thread to spare: those started share the pictures
        }
    }

    // Without any thread the window waits for its pictures here rather than never getting them.
    if (decoders.empty())
        decodeWaitingPictures (false);
}

void PictureLoader::decodeWaitingPictures (bool waitForMore)
{
    for (;;)
    {
        Picture picture {};

        {
            std::unique_lock<std::mutex> guard (lock);

            if (waitForMore)
                wanted.wait (guard, [this] { return stopping || ! waiting.empty(); });

            if (stopping || waiting.empty())
                return;

            picture = waiting.front();
            waiting.pop_front();
        }

        auto image = decode (picture);
        {
            const std::lock_guard<std::mutex> guard (lock);
            decoded.emplace_back (picture, std::move (image));
            onTheirWay.erase (std::find (onTheirWay.begin(), onTheirWay.end(), picture.data));
        }
        arrived.notify_all();
        triggerAsyncUpdate();

        if (afterEachPicture)
            afterEachPicture();
    }
}

void PictureLoader::stopDecoding()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }
    wanted.notify_all();

    // A thread finishes the picture it has started and comes back; nothing else ends it.
    for (auto& decoder : decoders)
        decoder.join();

    decoders.clear();

    const std::lock_guard<std::mutex> guard (lock);
    stopping = false;
}

juce::Image PictureLoader::get (const Picture& picture)
{
    juce::Image image;

    {
        std::unique_lock<std::mutex> guard (lock);
        arrived.wait (guard, [&] { return std::find (onTheirWay.begin(), onTheirWay.end(), picture.data) == onTheirWay.end(); });

        const auto found = std::find_if (decoded.begin(), decoded.end(), [&] (const auto& entry) { return entry.first.data == picture.data; });

        if (found != decoded.end())
        {
            image = std::move (found->second);
            decoded.erase (found);
            --outstanding;
        }
    }

    if (auto cached = juce::ImageCache::getFromHashCode (cacheKey (picture)); cached.isValid())
        return cached;

    if (image.isNull())
        image = decode (picture);

    if (image.isValid())
        juce::ImageCache::addImageToCache (image, cacheKey (picture));

    return image;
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
    if (! isLoading() && ! decoders.empty())
        stopDecoding();
}

void PictureLoader::moveDecodedIntoCache (bool report)
{
    std::vector<std::pair<Picture, juce::Image>> newlyDecoded;

    {
        const std::lock_guard<std::mutex> guard (lock);
        newlyDecoded.swap (decoded);
    }

    for (auto& [picture, image] : newlyDecoded)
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
