#include "BinaryData.h"
#include "editor/PictureLoader.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

struct PictureLoaderTestAccess
{
    static void setAfterEachPicture (PictureLoader& loader, std::function<void()> hook)
    {
        loader.afterEachPicture = std::move (hook);
    }
};

namespace
{
using Picture = PictureLoader::Picture;

const Picture strips[] = { { BinaryData::Bias_x129_png, BinaryData::Bias_x129_pngSize },
                           { BinaryData::Crosswalk_x129_png, BinaryData::Crosswalk_x129_pngSize } };

// Pictures that nothing but the cache holds are dropped, so each test starts as a fresh process
// does: nothing decoded.
class PictureLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::ImageCache::releaseUnusedImages();

        for (const auto& strip : strips)
            ASSERT_FALSE (PictureLoader::isCached (strip));
    }

    void TearDown() override { juce::ImageCache::releaseUnusedImages(); }

    std::vector<const char*> reported;
    std::function<void (const Picture&)> report = [this] (const Picture& picture) { reported.push_back (picture.data); };
};

TEST_F (PictureLoaderTest, decodesInTheBackgroundAndReportsEachPictureOnceItIsCached)
{
    PictureLoader loader ([this] (const Picture& picture) {
        EXPECT_TRUE (PictureLoader::isCached (picture)) << "reported once the cache has it";
        report (picture);
    });

    loader.load ({ std::begin (strips), std::end (strips) });
    EXPECT_TRUE (loader.isLoading());
    EXPECT_EQ (loader.getNumDecodingThreads(), 2);
    EXPECT_TRUE (reported.empty()) << "nothing arrives before the message loop runs";

    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return ! loader.isLoading(); }, 10000));
    EXPECT_EQ (reported.size(), 2u);
    EXPECT_EQ (std::count (reported.begin(), reported.end(), strips[0].data), 1);
    EXPECT_EQ (std::count (reported.begin(), reported.end(), strips[1].data), 1);
    EXPECT_EQ (loader.getNumDecodingThreads(), 0) << "no thread kept once everything is decoded";

    const auto cached = juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) strips[0].data);
    const auto direct = juce::ImageFileFormat::loadFrom (strips[0].data, (size_t) strips[0].size);
    ASSERT_TRUE (cached.isValid());
    EXPECT_EQ (cached.getBounds(), direct.getBounds());
}

TEST_F (PictureLoaderTest, startsNoThreadForPicturesAlreadyCached)
{
    for (const auto& strip : strips)
        juce::ImageCache::getFromMemory (strip.data, strip.size);

    PictureLoader loader (report);
    loader.load ({ std::begin (strips), std::end (strips) });
    EXPECT_FALSE (loader.isLoading());
    EXPECT_EQ (loader.getNumDecodingThreads(), 0);

    TestSupport::pumpMessages (50);
    EXPECT_TRUE (reported.empty());
}

// A picture that load() has on its way is waited for, not decoded twice, and not reported: the
// caller has it. The rest still arrive as usual.
TEST_F (PictureLoaderTest, getWaitsForAPictureOnItsWayAndLeavesTheRestToArriveAsUsual)
{
    PictureLoader loader (report);
    loader.load ({ std::begin (strips), std::end (strips) });

    const auto image = loader.get (strips[0]);
    ASSERT_TRUE (image.isValid());
    EXPECT_TRUE (PictureLoader::isCached (strips[0]));
    EXPECT_EQ (image.getBounds(), juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) strips[0].data).getBounds());

    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return ! loader.isLoading(); }, 10000));
    EXPECT_EQ (reported, std::vector<const char*> { strips[1].data });
    EXPECT_EQ (loader.getNumDecodingThreads(), 0);
}

TEST_F (PictureLoaderTest, getDecodesAPictureNothingAskedForOnTheSpotAndStartsNoThread)
{
    PictureLoader loader (report);
    const auto image = loader.get (strips[1]);

    EXPECT_TRUE (image.isValid());
    EXPECT_TRUE (PictureLoader::isCached (strips[1]));
    EXPECT_EQ (loader.getNumDecodingThreads(), 0);
    EXPECT_FALSE (loader.isLoading());

    TestSupport::pumpMessages (50);
    EXPECT_TRUE (reported.empty());
}

TEST_F (PictureLoaderTest, goingAwayWhileDecodingReportsNothingAndLeavesTheRestToTheNextLoader)
{
    {
        PictureLoader loader (report);
        loader.load ({ std::begin (strips), std::end (strips) });
    }

    TestSupport::pumpMessages (50);
    EXPECT_TRUE (reported.empty());

    PictureLoader next (report);
    next.load ({ std::begin (strips), std::end (strips) });
    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return ! next.isLoading(); }, 10000));

    for (const auto& strip : strips)
        EXPECT_TRUE (PictureLoader::isCached (strip));
}

// A decoding thread that a loaded machine does not run for a while after its last picture is
// still waited for when the loader lets its threads go, after the last picture or with the
// loader: a thread killed instead, as the framework's pool kills one that has not stopped within
// 500 ms, takes the whole process (the host) with it.
enum class LettingGo
{
    afterTheLastPicture,
    withTheLoader
};

// Well beyond the 500 ms the framework's pool gave a thread to stop.
constexpr auto slowReturn = std::chrono::milliseconds (2000);
constexpr auto deadline = std::chrono::seconds (30);

// Runs in a process of its own and ends it: with 0 once the loader has let go of a thread that
// came back by itself; a killed thread ends it with a signal.
[[noreturn]] void letGoOfASlowDecodingThread (LettingGo when)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool handedOver = false, lettingGo = false;
    std::atomic<bool> cameBack { false };

    const auto startLettingGo = [&] {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            lettingGo = true;
        }
        changed.notify_all();
    };

    // The loader reports its last picture just before it lets its threads go.
    auto loader = std::make_unique<PictureLoader> ([&] (const Picture&) { startLettingGo(); });

    // The thread is slow from the moment the loader starts to let go of it.
    PictureLoaderTestAccess::setAfterEachPicture (*loader, [&] {
        std::unique_lock<std::mutex> guard (mutex);
        handedOver = true;
        changed.notify_all();
        changed.wait_for (guard, deadline, [&] { return lettingGo; });
        guard.unlock();
        std::this_thread::sleep_for (slowReturn);
        cameBack = true;
    });

    loader->load ({ strips[0] });

    if (when == LettingGo::afterTheLastPicture)
    {
        // The message loop delivers the picture, and the loader then lets go of its thread.
        TestSupport::pumpUntil ([&] { return ! loader->isLoading() && loader->getNumDecodingThreads() == 0; },
                                (int) std::chrono::milliseconds (deadline).count());
    }
    else
    {
        {
            std::unique_lock<std::mutex> guard (mutex);
            changed.wait_for (guard, deadline, [&] { return handedOver; });
        }

        startLettingGo();
        loader.reset();
    }

    const auto letGo = loader == nullptr || loader->getNumDecodingThreads() == 0;

    if (! letGo)
        std::fputs ("the loader kept its thread\n", stderr);
    else if (! cameBack)
        std::fputs ("the loader was done with its thread before the thread came back\n", stderr);

    // This process made a home folder of its own.
    TestSupport::homeFolder().deleteRecursively();
    std::_Exit (letGo && cameBack ? 0 : 1);
}

TEST_F (PictureLoaderTest, aDecodingThreadSlowToComeBackIsWaitedForAndNeverKilled)
{
    // The process the loader runs in is started afresh, with no other thread of this one.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (const auto& [when, name] : { std::pair { LettingGo::afterTheLastPicture, "after the last picture" },
                                     std::pair { LettingGo::withTheLoader, "with the loader" } })
        EXPECT_EXIT (letGoOfASlowDecodingThread (when), ::testing::ExitedWithCode (0), "") << name;
}

//==============================================================================
// The loader decodes the pictures it can itself and must give exactly what the framework's
// reader gives.
void expectSamePicture (const juce::Image& decoded, const juce::Image& expected, const juce::String& name)
{
    ASSERT_EQ (decoded.isValid(), expected.isValid()) << name;

    if (! expected.isValid())
        return;

    ASSERT_EQ (decoded.getFormat(), expected.getFormat()) << name;
    ASSERT_EQ (decoded.getBounds(), expected.getBounds()) << name;

    const juce::Image::BitmapData ours (decoded, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData theirs (expected, juce::Image::BitmapData::readOnly);
    int differingRows = 0;

    for (int y = 0; y < ours.height; ++y)
        differingRows += std::memcmp (ours.getLinePointer (y), theirs.getLinePointer (y), (size_t) (ours.width * ours.pixelStride)) != 0 ? 1 : 0;

    EXPECT_EQ (differingRows, 0) << name;
}

juce::Image decodedByTheFramework (const juce::MemoryBlock& bytes)
{
    return juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
}

juce::Image decodedByTheLoader (const juce::MemoryBlock& bytes)
{
    return PictureLoader::decode ({ static_cast<const char*> (bytes.getData()), (int) bytes.getSize() });
}

TEST (PictureDecoding, everyEmbeddedPictureDecodesToTheFrameworksPixels)
{
    int pictures = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);

        if (size < 8 || std::memcmp (data, "\x89PNG", 4) != 0)
            continue;

        ++pictures;
        const juce::MemoryBlock bytes (data, (size_t) size);
        expectSamePicture (decodedByTheLoader (bytes), decodedByTheFramework (bytes), BinaryData::originalFilenames[i]);
    }

    EXPECT_GT (pictures, 20) << "the window's pictures were found";
}

void writeChunk (juce::MemoryOutputStream& out, const char* type, const void* content, size_t size)
{
    juce::MemoryBlock chunk;
    chunk.append (type, 4);
    chunk.append (content, size);
    out.writeIntBigEndian ((int) size);
    out.write (chunk.getData(), chunk.getSize());
    out.writeIntBigEndian ((int) crc32 (0, static_cast<const Bytef*> (chunk.getData()), (uInt) chunk.getSize()));
}

// The PNG of a small RGB picture with a chunk put in before its pixel data, as another program
// could write it.
juce::MemoryBlock pngWithChunk (const char* type, const std::vector<juce::uint8>& content)
{
    juce::Image picture (juce::Image::RGB, 17, 5, false);

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 15), (juce::uint8) (y * 50), (juce::uint8) (x * y * 3)));

    juce::MemoryOutputStream written;
    juce::PNGImageFormat().writeImageToStream (picture, written);
    const auto* bytes = static_cast<const juce::uint8*> (written.getData());

    // The signature and the header chunk (8 + 25 bytes), then the new chunk.
    constexpr size_t afterHeader = 33;
    juce::MemoryOutputStream out;
    out.write (bytes, afterHeader);
    writeChunk (out, type, content.data(), content.size());
    out.write (bytes + afterHeader, written.getDataSize() - afterHeader);
    return out.getMemoryBlock();
}

// The PNG of a small picture with 16 bits to each sample (the framework cannot write one), RGB or
// RGBA; its samples differ in their low bytes too.
juce::MemoryBlock sixteenBitPng (bool withAlpha)
{
    constexpr int width = 5, height = 3;
    const int samplesPerRow = width * (withAlpha ? 4 : 3);
    std::vector<juce::uint8> rows;

    for (int y = 0; y < height; ++y)
    {
        rows.push_back (0); // no filter

        for (int i = 0; i < 2 * samplesPerRow; ++i)
            rows.push_back ((juce::uint8) (i * 37 + y * 91 + 13));
    }

    auto packedSize = compressBound ((uLong) rows.size());
    std::vector<juce::uint8> packed (packedSize);
    compress (packed.data(), &packedSize, rows.data(), (uLong) rows.size());

    juce::MemoryOutputStream header;
    header.writeIntBigEndian (width);
    header.writeIntBigEndian (height);
    const char rest[] = { 16, (char) (withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB), 0, 0, 0 };
    header.write (rest, sizeof (rest));

    juce::MemoryOutputStream out;
    out.write ("\x89PNG\r\n\x1a\n", 8);
    writeChunk (out, "IHDR", header.getData(), header.getDataSize());
    writeChunk (out, "IDAT", packed.data(), (size_t) packedSize);
    writeChunk (out, "IEND", nullptr, 0);
    return out.getMemoryBlock();
}

// Whatever the loader does not decode itself goes to the framework: chunks that ask a reader to
// change the pixels (a gamma of 1.0 would brighten them), pictures that are not 8-bit RGB, data
// that is no picture.
TEST (PictureDecoding, picturesItDoesNotHandleItselfDecodeAsTheFrameworkDecodesThem)
{
    juce::Image grey (juce::Image::SingleChannel, 9, 4, true);
    grey.setPixelAt (3, 2, juce::Colours::white);
    juce::MemoryOutputStream greyPng;
    juce::PNGImageFormat().writeImageToStream (grey, greyPng);

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "gamma 1.0", pngWithChunk ("gAMA", { 0x00, 0x01, 0x86, 0xa0 }) },
        { "sRGB", pngWithChunk ("sRGB", { 0x00 }) },
        { "a text chunk only", pngWithChunk ("tEXt", { 'a', 0, 'b' }) },
        { "grey", greyPng.getMemoryBlock() },
        // Read as 8-bit RGB they would be taken for linear light and brightened.
        { "16-bit RGB", sixteenBitPng (false) },
        { "16-bit RGBA", sixteenBitPng (true) },
        { "no picture at all", juce::MemoryBlock ("not a picture", 13) },
    };

    for (const auto& [name, bytes] : cases)
        expectSamePicture (decodedByTheLoader (bytes), decodedByTheFramework (bytes), name);
}

// A picture cut short gives no picture (the framework's reader does not survive such data).
TEST (PictureDecoding, aPictureCutShortGivesNone)
{
    const juce::MemoryBlock strip (BinaryData::Bias_x129_png, (size_t) BinaryData::Bias_x129_pngSize);

    for (const auto length : { (size_t) 33, (size_t) 60, strip.getSize() / 2, strip.getSize() - 20 })
        EXPECT_FALSE (decodedByTheLoader (juce::MemoryBlock (strip.getData(), length)).isValid()) << length;
}
} // namespace
