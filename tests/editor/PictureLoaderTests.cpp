#include "BinaryData.h"
#include "editor/PictureLoader.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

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
} // namespace
