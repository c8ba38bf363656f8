#include "EditorTestSupport.h"
#include "editor/EditorLayout.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct RatioCase
{
    double stored;
    int width, height;
};

// Names the case in test listings by its stored ratio.
void PrintTo (const RatioCase& c, std::ostream* out)
{
    *out << "stored ratio " << c.stored;
}

class OpeningSize : public ::testing::TestWithParam<RatioCase>
{
};

TEST_P (OpeningSize, followsTheStoredRatioWithinTheSizeLimits)
{
    const auto size = EditorLayout::windowSizeFor (EditorLayout::usableRatio (GetParam().stored));
    EXPECT_EQ (size.x, GetParam().width);
    EXPECT_EQ (size.y, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P (StoredRatios, OpeningSize,
                          // 0.75 of the design size would be 725 x 376, which no host keeps: the
                          // VST3 client takes the width from the height, 376 x 967 / 502 = 724.3.
                          ::testing::Values (RatioCase { 0.75, 724, 376 },
                                             RatioCase { 1.0, 967, 502 },
                                             RatioCase { 1.5, 1450, 753 },
                                             RatioCase { (double) (724.0f / 967.0f), 724, 376 },
                                             RatioCase { (double) (725.0f / 967.0f), 724, 376 },
                                             RatioCase { (double) (1000.0f / 967.0f), 1000, 519 },
                                             // unusable values fall back to the default
                                             RatioCase { std::numeric_limits<double>::quiet_NaN(), 724, 376 },
                                             RatioCase { std::numeric_limits<double>::infinity(), 724, 376 },
                                             RatioCase { -std::numeric_limits<double>::infinity(), 724, 376 },
                                             RatioCase { 0.0, 724, 376 },
                                             RatioCase { -1.0, 724, 376 },
                                             // out of range values are held to the size limits
                                             RatioCase { 0.01, 241, 125 },
                                             RatioCase { 40.0, 1450, 753 }));

// Whatever width a window was left with, it reopens at the nearest size a host keeps (that
// width or one pixel less), and from then on at that size exactly.
TEST (EditorLayout, everyWidthReopensAtASizeTheHostKeeps)
{
    const auto reopened = [] (int width) {
        return EditorLayout::windowSizeFor (EditorLayout::usableRatio ((double) EditorLayout::ratioForWidth (width)));
    };

    for (int width = EditorLayout::minimumWidth; width <= EditorLayout::maximumWidth; ++width)
    {
        const auto size = reopened (width);
        EXPECT_EQ (EditorTesting::sizeTheVst3ClientKeeps (size), size) << "width " << width;
        EXPECT_TRUE (size.x == width || size.x == width - 1) << "width " << width;
        EXPECT_EQ (reopened (size.x), size) << "width " << width;
    }
}

TEST (EditorLayout, heightFollowsTheDesignAspectRatio)
{
    for (int width = EditorLayout::minimumWidth; width <= EditorLayout::maximumWidth; ++width)
    {
        const auto size = EditorLayout::windowSizeFor ((double) width / EditorLayout::designWidth);
        EXPECT_NEAR ((double) size.y, width / EditorLayout::aspectRatio, 0.5) << "width " << width;
    }
}

TEST (EditorLayout, statusLineAndTopBarUseTruncatedSinglePrecisionProducts)
{
    const auto ratio = EditorLayout::ratioForWidth (725);
    EXPECT_FLOAT_EQ (ratio, 0.7497415f);
    EXPECT_EQ (EditorLayout::statusLineBoundsFor (ratio), juce::Rectangle<int> (31, 350, 674, 19));
    EXPECT_EQ (EditorLayout::topBarHeightFor (ratio), 46);
    EXPECT_EQ (EditorLayout::topBarHeightFor (1.0f), 62);
    EXPECT_EQ (EditorLayout::statusLineBoundsFor (1.0f), juce::Rectangle<int> (42, 467, 900, 26));
}
} // namespace
