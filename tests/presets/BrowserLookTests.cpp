// The open preset menu over a realistic library, as the popups really appear on the screen: the
// name field, the category menu and the sub-menu are checked pixel by pixel where the look
// carries meaning. With TAVORINE_BROWSER_LOOK_DIR set, pictures of them are written there for a
// look by eye, and TAVORINE_LOOK_HOLD_MS keeps the menu open that long at the end, for a
// screenshot of the X server.
#include "engine/MorvaneAudioProcessor.h"
#include "presets/ModernPresetSelectorWrapper.h"
#include "presets/PresetBrowserStyle.h"
#include "presets/ProcessorPresetManager.h"
#include "tests/presets/BrowserTestFolders.h"
#include "tests/presets/BrowserTestWindows.h"

#include <gtest/gtest.h>

using namespace BrowserTestWindows;
using TestSupport::pumpMessages;
using TestSupport::pumpUntil;

namespace
{
// No descenders, so the ink of the shown text ends at the baseline.
const juce::String longName { "Wide Stereo Room Tank Harder And Louder Than Before" };

void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::File pictureFolder()
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("TAVORINE_BROWSER_LOOK_DIR", {});
    return path.isNotEmpty() ? juce::File (path) : juce::File();
}

// What a window shows, drawn as the framework draws it on the screen.
juce::Image pictureOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

bool isReddish (juce::Colour colour)
{
    return colour.getRed() > 200 && colour.getGreen() < 130 && colour.getBlue() < 130;
}

bool isInk (juce::Colour colour, juce::Colour background)
{
    return std::abs (colour.getPerceivedBrightness() - background.getPerceivedBrightness()) > 0.25f;
}

// The ink of the name field's text: its bounding box within the text area (left of the chevron's
// margin), or an empty box when nothing was drawn there.
juce::Rectangle<int> inkOf (const juce::Image& field, int textRight, juce::Colour background)
{
    juce::Rectangle<int> ink;

    for (int y = 0; y < field.getHeight(); ++y)
        for (int x = 0; x < textRight; ++x)
            if (isInk (field.getPixelAt (x, y), background))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

    return ink;
}

struct BrowserLook : ::testing::Test
{
    MorvaneAudioProcessor processor;
    juce::File root = BrowserTestFolders::freshRoot();
    ProcessorPresetManager manager { processor, processor.getValueTreeState(), root, ".qvp" };
    HostWindow host;
    std::unique_ptr<ModernPresetSelectorWrapper> browser;

    void SetUp() override
    {
        for (const auto& path : juce::StringArray { "Init Tape.qvp", "User/Lead Vocal.qvp", "User/My Drum Bus.qvp", "User/Warm Master.qvp",
                                                    "Drums/Kick Punch.qvp", "Drums/Snare Crack.qvp", "Drums/Room Glue.qvp",
                                                    "Drums/Overheads Soft.qvp", "Drums/Toms Fat.qvp", "Drums/" + longName + ".qvp",
                                                    "Mastering/Gentle Glue.qvp", "Mastering/Tape Sheen.qvp", "Live.2024/Stage Mix.qvp",
                                                    "Vocals/Breathy.qvp", "Vocals/Radio.qvp", "Bass/Round.qvp", "Keys/Mellow.qvp" })
        {
            const auto file = root.getChildFile (path);
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (manager.savePreset (file));
        }

        manager.favoritesManager->toggleFavorite (root.getChildFile ("User/Warm Master.qvp"));
        manager.favoritesManager->toggleFavorite (root.getChildFile ("Drums/Kick Punch.qvp"));

        browser = std::make_unique<ModernPresetSelectorWrapper> (&manager, std::function<void()> {});
        host.addAndMakeVisible (*browser);
        browser->setBounds (299, 16, 180, 30);
        browser->setOverlayParent (&host);
    }

    void TearDown() override
    {
        browser.reset();
        pumpMessages (20);
    }

    void makeCurrent (const juce::String& relativePath)
    {
        ASSERT_TRUE (manager.loadPreset (root.getChildFile (relativePath)));
        browser->refresh();
    }

    ModernPresetSelector& field() { return browser->getSelector(); }

    void openMenu()
    {
        click (field(), field().getLocalBounds().getCentre().toFloat(), host);
        ASSERT_TRUE (pumpUntil ([this] { return field().menu->subMenu->isVisible(); }));
        pumpMessages (100);
    }

    int rowNamed (const juce::String& name)
    {
        const auto& rows = field().menu->categories;

        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].name == name)
                return (int) i;

        return -1;
    }
};
} // namespace

TEST_F (BrowserLook, CategoryMenuShowsItsHeaderTheOpenRowAndTheFavouritesHeart)
{
    makeCurrent ("Drums/Snare Crack.qvp");
    openMenu();
    auto& menu = *field().menu;
    const auto picture = pictureOf (menu);
    const auto accent = PresetBrowserStyle::accent;

    // The header strip, right of the title.
    for (const auto& at : { juce::Point<int> (menu.getWidth() - 10, 5), juce::Point<int> (menu.getWidth() - 10, ModernPresetMenu::headerHeight - 5) })
        EXPECT_EQ (picture.getPixelAt (at.x, at.y), juce::Colour (0xff151515)) << at.toString();

    // The open category (the current preset's) carries the orange strip on its left edge.
    ASSERT_EQ (menu.expandedIndex, rowNamed ("Drums"));
    const auto open = menu.rowBounds (menu.expandedIndex);

    for (int x = 0; x < 3; ++x)
        for (const auto y : { open.getY() + 1, open.getCentreY(), open.getBottom() - 2 })
            EXPECT_EQ (picture.getPixelAt (x, y), accent) << x << ", " << y;

    EXPECT_NE (picture.getPixelAt (4, open.getCentreY()), accent);

    // The favourites row has a filled red heart where the folders have their folder icon.
    const auto favourites = menu.rowBounds (rowNamed ("Favorites"));
    const auto user = menu.rowBounds (rowNamed ("User"));
    EXPECT_TRUE (isReddish (picture.getPixelAt (25, favourites.getCentreY() + 3))) << picture.getPixelAt (25, favourites.getCentreY() + 3).toDisplayString (true);
    EXPECT_FALSE (isReddish (picture.getPixelAt (25, user.getCentreY() + 3)));

    if (const auto folder = pictureFolder(); folder != juce::File())
    {
        folder.createDirectory();
        writePng (menu.createComponentSnapshot (menu.getLocalBounds(), true, 2.0f), folder.getChildFile ("category-menu@2x.png"));
    }
}

TEST_F (BrowserLook, SubMenuMarksTheCurrentPresetAndFillsTheHeartsOfFavourites)
{
    makeCurrent ("Drums/Snare Crack.qvp");
    openMenu();
    auto& list = *field().menu->subMenu;
    const auto picture = pictureOf (list);
    const auto& items = list.getItems();

    auto rowOf = [&] (const juce::String& name)
    {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].name == name)
                return (int) i;

        return -1;
    };

    auto centreY = [&] (int row) { return PresetSubMenu::listMargin - list.getScrollOffset() + row * PresetSubMenu::rowHeight + PresetSubMenu::rowHeight / 2; };

    // The current preset: an orange strip down its left edge.
    const auto current = rowOf ("Snare Crack");
    ASSERT_GE (current, 0);
    ASSERT_TRUE (items[(size_t) current].isCurrent);

    for (int x = 0; x < 3; ++x)
        for (const auto dy : { -PresetSubMenu::rowHeight / 2 + 1, 0, PresetSubMenu::rowHeight / 2 - 1 })
            EXPECT_EQ (picture.getPixelAt (x, centreY (current) + dy), PresetBrowserStyle::accent) << x << ", " << dy;

    // The favourite's heart is filled red; another preset's is only outlined, its inside empty.
    const auto favourite = rowOf ("Kick Punch");
    const auto plain = rowOf ("Room Glue");
    ASSERT_TRUE (items[(size_t) favourite].isFavorite);
    ASSERT_FALSE (items[(size_t) plain].isFavorite);

    const auto heartX = list.getContentWidth() - 47;
    EXPECT_TRUE (isReddish (picture.getPixelAt (heartX, centreY (favourite) + 4))) << picture.getPixelAt (heartX, centreY (favourite) + 4).toDisplayString (true);
    EXPECT_FALSE (isReddish (picture.getPixelAt (heartX, centreY (plain) + 4)));

    if (const auto folder = pictureFolder(); folder != juce::File())
    {
        folder.createDirectory();
        writePng (list.createComponentSnapshot (list.getLocalBounds(), true, 2.0f), folder.getChildFile ("sub-menu@2x.png"));

        // One picture of the three windows as they lie on the screen.
        auto& menu = *field().menu;
        const auto area = host.getScreenBounds().getUnion (menu.getScreenBounds()).getUnion (list.getScreenBounds()).expanded (10);
        juce::Image composed (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        {
            juce::Graphics g (composed);
            g.fillAll (juce::Colours::darkgrey);

            for (auto* window : { static_cast<juce::Component*> (&host), static_cast<juce::Component*> (&menu), static_cast<juce::Component*> (&list) })
                g.drawImageAt (pictureOf (*window), window->getScreenX() - area.getX(), window->getScreenY() - area.getY());
        }

        writePng (composed, folder.getChildFile ("open-menu.png"));
    }

    pumpMessages (juce::SystemStats::getEnvironmentVariable ("TAVORINE_LOOK_HOLD_MS", "0").getIntValue());
}

TEST_F (BrowserLook, ALongNameEndsInAnEllipsisAndLeavesTheChevronVisible)
{
    const juce::Colour background (0xff1e1e1e);
    const auto textRight = field().getWidth() - 24;

    makeCurrent ("Init Tape.qvp");
    const auto shortPicture = pictureOf (field());
    makeCurrent ("Drums/" + longName + ".qvp");
    ASSERT_EQ (field().displayText, longName);
    const auto longPicture = pictureOf (field());

    // The chevron is drawn, and drawn the same whatever the name.
    const juce::Rectangle<int> chevron (field().getWidth() - 24, 0, 24, field().getHeight());
    int chevronInk = 0, changed = 0;

    for (int y = chevron.getY(); y < chevron.getBottom(); ++y)
        for (int x = chevron.getX(); x < chevron.getRight(); ++x)
        {
            changed += longPicture.getPixelAt (x, y) != shortPicture.getPixelAt (x, y) ? 1 : 0;
            chevronInk += isInk (longPicture.getPixelAt (x, y), background) ? 1 : 0;
        }

    EXPECT_EQ (changed, 0) << "pixels right of the text area that the long name changed";
    EXPECT_GT (chevronInk, 10);

    // The long name runs up to the end of its area; the short one stops well before.
    const auto longInk = inkOf (longPicture, textRight, background);
    const auto shortInk = inkOf (shortPicture, textRight, background);
    EXPECT_GE (longInk.getRight(), textRight - 6) << longInk.toString();
    EXPECT_LT (shortInk.getRight(), textRight - 40) << shortInk.toString();

    // And it ends in dots: the last columns hold ink only on the baseline, where letters rise above it.
    const auto dotHeight = 3;
    int dotColumns = 0;

    for (int x = longInk.getRight() - 6; x < longInk.getRight(); ++x)
        for (int y = longInk.getY(); y < longInk.getBottom(); ++y)
            if (isInk (longPicture.getPixelAt (x, y), background))
            {
                EXPECT_GE (y, longInk.getBottom() - dotHeight) << "ink above the baseline at " << x << ", " << y;
                ++dotColumns;
            }

    EXPECT_GT (dotColumns, 0);

    if (const auto folder = pictureFolder(); folder != juce::File())
    {
        folder.createDirectory();
        writePng (field().createComponentSnapshot (field().getLocalBounds(), true, 2.0f), folder.getChildFile ("name-field@2x.png"));
    }
}
