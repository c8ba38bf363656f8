// The plug-in window as a host shows it: the built VST3 bundle loaded through the framework's
// VST3 hosting, its editor in a desktop window of a real X server, looked at through screenshots
// and driven through the X server's own input (the editor lives in the plug-in's copy of the
// framework, out of reach of direct calls).
#include "tests/host/HostSupport.h"
#include "tests/skin/SkinTestHelpers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <tuple>
#include <utility>
#include <functional>

namespace
{
// Screen access through Xlib and the XTest extension, defined at the end of this file.
namespace XScreen
{
bool available();
juce::Rectangle<int> size();
juce::Image grab (juce::Rectangle<int> area);
std::vector<juce::Rectangle<int>> visibleTopLevelWindows();
void click (juce::Point<int> position);
void typeText (const juce::String& text);
void selectAll();
// A key by its X name ("Return", "Escape", "Tab"), with Shift held or not.
void pressKey (const char* keysymName, bool withShift = false);
} // namespace XScreen

constexpr int designWidth = 967;
constexpr int designHeight = 502;
constexpr int topBar = 62;

int heightFor (int width) { return (int) std::lround (width * (double) designHeight / designWidth); }

juce::File buildFolder()
{
    for (auto folder = HostSupport::builtBundle(); folder.exists() && ! folder.isRoot(); folder = folder.getParentDirectory())
        if (folder.getChildFile ("CMakeCache.txt").existsAsFile())
            return folder;

    return {};
}

// The background picture as the build embedded it.
juce::Image backgroundPicture()
{
    return juce::ImageFileFormat::loadFrom (buildFolder().getChildFile ("engine/resources/files/Tape_Machine_BG.png"));
}

// Design points where no control sits: the picture shows as it is there.
const juce::Point<int> openBackground[] = { { 60, 150 }, { 500, 100 }, { 900, 150 }, { 120, 300 }, { 700, 455 } };

juce::File screenshotFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tavorine-editor-screenshots");
    folder.createDirectory();
    return folder;
}

void save (const juce::Image& image, const juce::String& name)
{
    const auto file = screenshotFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// The largest difference of one colour channel between two pictures in an area.
int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int largest = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                  std::abs (p.getBlue() - q.getBlue()));
        }

    return largest;
}

float meanDifference (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
        }

    return (float) (sum / (3.0 * a.getWidth() * a.getHeight()));
}

class EditorInHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! XScreen::available())
            GTEST_SKIP() << "no X server";

        instance = HostSupport::createInstance();
        ASSERT_NE (instance, nullptr);
    }

    void TearDown() override
    {
        closeEditor();
        instance.reset();
        TestSupport::pumpMessages (50);
    }

    void openEditor()
    {
        editor.reset (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        waitUntilStill();
    }

    // Until the window on the screen stops changing (its film strips shown, the size or the
    // veil settled): two pictures a tenth of a second apart are the same.
    void waitUntilStill()
    {
        TestSupport::pumpMessages (50);
        auto previous = shot();

        EXPECT_TRUE (TestSupport::pumpUntil (
            [&] {
                TestSupport::pumpMessages (100);
                auto next = shot();
                return SkinTest::identical (std::exchange (previous, next), next);
            },
            10000));
    }

    void closeEditor()
    {
        if (editor != nullptr)
            instance->editorBeingDeleted (editor.get());

        editor.reset();
        TestSupport::pumpMessages (50);
    }

    void resizeTo (int width)
    {
        editor->setSize (width, heightFor (width));
        waitUntilStill();
    }

    // The size the plug-in's window has in the settings file, as a width.
    float storedRatio()
    {
        juce::PropertiesFile stored (settings.getFile(), {});
        return (float) stored.getDoubleValue ("sizeRatio");
    }

    juce::Image shot() { return XScreen::grab (editor->getScreenBounds()); }

    juce::AudioProcessorParameter* parameterNamed (const juce::String& name)
    {
        for (auto* parameter : instance->getParameters())
            if (parameter->getName (100) == name)
                return parameter;

        return nullptr;
    }

    void setPower (bool on)
    {
        auto* power = parameterNamed ("Main Power");
        ASSERT_NE (power, nullptr);
        power->setValueNotifyingHost (on ? 1.0f : 0.0f);
        waitUntilStill();
    }

    juce::Point<int> onScreen (float designX, float designY)
    {
        const auto ratio = (float) editor->getWidth() / (float) designWidth;
        return editor->getScreenPosition() + juce::Point<int> ((int) (designX * ratio), (int) (designY * ratio));
    }

    TestSupport::ScopedSettingsFolder settings;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST_F (EditorInHost, looksRightAtEveryWidthWithPowerOnAndOff)
{
    if (! XScreen::size().contains (juce::Rectangle<int> (1450, 753)))
        GTEST_SKIP() << "needs a screen of at least 1450 x 753 (xvfb-run -s \"-screen 0 1920x1080x24\")";

    openEditor();
    const auto picture = backgroundPicture();
    ASSERT_TRUE (picture.isValid());

    std::map<int, juce::Image> litShots;

    // The host settles every size with the plug-in: 725 x 376 becomes 724 x 376.
    for (auto [requestedWidth, width, height] : { std::tuple { 241, 241, 125 }, std::tuple { 725, 724, 376 },
                                                  std::tuple { 967, 967, 502 }, std::tuple { 1450, 1450, 753 } })
    {
        SCOPED_TRACE (requestedWidth);
        resizeTo (requestedWidth);
        ASSERT_EQ (editor->getWidth(), width);
        ASSERT_EQ (editor->getHeight(), height);

        setPower (true);
        const auto lit = shot();
        save (lit, "editor-" + juce::String (width) + "-power-on");
        setPower (false);
        const auto veiled = shot();
        save (veiled, "editor-" + juce::String (width) + "-power-off");
        setPower (true);
        litShots[requestedWidth] = lit;

        ASSERT_EQ (lit.getWidth(), width);
        ASSERT_EQ (lit.getHeight(), editor->getHeight());

        // The picture as the window should show it, drawn by the same framework call.
        const auto ratio = (float) width / designWidth;
        const auto bar = (int) ((float) topBar * ratio);
        juce::Image expected (juce::Image::RGB, width, editor->getHeight(), true);
        {
            juce::Graphics g (expected);
            g.fillAll (juce::Colours::black);
            g.drawImage (picture, 0, bar, width, expected.getHeight() - bar, 0, 0, picture.getWidth(), picture.getHeight(), false);
        }

        EXPECT_EQ (lit.getPixelAt (2, 2), juce::Colours::black) << "the top bar";

        for (auto design : openBackground)
        {
            const auto x = (int) ((float) design.x * ratio), y = (int) ((float) design.y * ratio);
            const auto seen = lit.getPixelAt (x, y), wanted = expected.getPixelAt (x, y);
            EXPECT_LE (std::abs (seen.getRed() - wanted.getRed()) + std::abs (seen.getGreen() - wanted.getGreen())
                           + std::abs (seen.getBlue() - wanted.getBlue()), 3)
                << "background at " << design.toString();

            EXPECT_NEAR (veiled.getPixelAt (x, y).getBrightness(), seen.getBrightness() * 0.2f, 0.03f)
                << "veil at " << design.toString();
        }
    }

    const auto downscaled = litShots[1450].rescaled (designWidth, designHeight, juce::Graphics::highResamplingQuality);
    const auto difference = meanDifference (downscaled.convertedToFormat (juce::Image::RGB), litShots[967]);
    EXPECT_LT (difference, 8.0f) << "the 1450 window is the 967 one, larger";
}

// A fresh window opens at the size it then stores, and every reopening gives the size the window
// was left at, exactly.
TEST_F (EditorInHost, opensAtTheSizeItStoresAndReopensAtIt)
{
    openEditor();
    EXPECT_EQ (editor->getWidth(), 724);
    EXPECT_EQ (editor->getHeight(), 376);
    closeEditor();
    EXPECT_FLOAT_EQ (storedRatio(), 724.0f / 967.0f);

    for (auto [width, height] : { std::pair { 241, 125 }, std::pair { 1000, 519 }, std::pair { 967, 502 }, std::pair { 1450, 753 } })
    {
        SCOPED_TRACE (width);
        openEditor();
        resizeTo (width);
        ASSERT_EQ (editor->getWidth(), width);
        closeEditor();
        EXPECT_FLOAT_EQ (storedRatio(), (float) width / 967.0f);

        openEditor();
        EXPECT_EQ (editor->getWidth(), width);
        EXPECT_EQ (editor->getHeight(), height);
        closeEditor();
    }

    // A width no host keeps, left by a host that let the window be any size.
    {
        juce::PropertiesFile stored (settings.getFile(), {});
        stored.setValue ("sizeRatio", (double) (725.0f / 967.0f));
        ASSERT_TRUE (stored.save());
    }

    openEditor();
    EXPECT_EQ (editor->getWidth(), 724);
    EXPECT_EQ (editor->getHeight(), 376);
}

// On a display scaled by two the host draws the window at twice its pixels; the face is then
// as sharp as the picture itself.
TEST_F (EditorInHost, theFaceIsSharpOnADisplayScaledByTwo)
{
    if (! XScreen::size().contains (juce::Rectangle<int> (1450, 753)))
        GTEST_SKIP() << "needs a screen of at least 1450 x 753 (xvfb-run -s \"-screen 0 1920x1080x24\")";

    openEditor();
    editor->setScaleFactor (2.0f);
    waitUntilStill();

    const auto image = XScreen::grab (editor->getScreenBounds());
    save (image, "editor-724-scale-2");
    ASSERT_EQ (image.getWidth(), 2 * 724);
    ASSERT_EQ (image.getHeight(), 2 * 376);

    const auto picture = backgroundPicture();
    ASSERT_TRUE (picture.isValid());
    const auto bar = (int) ((float) topBar * (724.0f / designWidth));
    juce::Image expected (juce::Image::RGB, image.getWidth(), image.getHeight(), true);
    {
        juce::Graphics g (expected);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.fillAll (juce::Colours::black);
        g.drawImage (picture, 0, bar, 724, 376 - bar, 0, 0, picture.getWidth(), picture.getHeight(), false);
    }

    // Open areas of the face, in design units, as physical pixels.
    const auto physical = [] (juce::Rectangle<int> design) { return (design.toFloat() * (2.0f * 724.0f / designWidth)).toNearestInt(); };

    for (const auto area : { juce::Rectangle<int> { 40, 120, 90, 50 }, juce::Rectangle<int> { 460, 80, 60, 40 },
                             juce::Rectangle<int> { 880, 120, 60, 60 } })
        EXPECT_LE (largestDifference (image, expected, physical (area)), 3) << area.toString();
}

// The plug-in under test keeps its settings where the test says, never in the machine's shared
// file or the user's.
TEST_F (EditorInHost, keepsItsSettingsInTheFolderTheTestGivesIt)
{
    const auto file = settings.getFile();
    {
        juce::PropertiesFile::Options options;
        juce::PropertiesFile stored (file, options);
        stored.setValue ("sizeRatio", 1.0);
        ASSERT_TRUE (stored.save());
    }

    openEditor();
    EXPECT_EQ (editor->getWidth(), 967) << "the size stored in the test's folder";
    resizeTo (241);
    closeEditor();

    juce::PropertiesFile::Options options;
    juce::PropertiesFile stored (file, options);
    EXPECT_FLOAT_EQ ((float) stored.getDoubleValue ("sizeRatio"), 241.0f / 967.0f);
}

TEST_F (EditorInHost, aClickOnTheVeilSwitchesPowerBackOn)
{
    openEditor();
    resizeTo (967);
    setPower (false);
    XScreen::click (onScreen (60.0f, 150.0f));
    TestSupport::pumpMessages (300);
    EXPECT_GE (parameterNamed ("Main Power")->getValue(), 0.5f);
}

// The save and the delete dialog, answered with the X server's mouse and keyboard.
TEST_F (EditorInHost, saveAndDeleteDialogsRunToCompletion)
{
    openEditor();
    resizeTo (967);

    const auto presetFile = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                .getChildFile ("HV Presets/CorvidaV3/User/hostsaved.qvp");
    presetFile.deleteFile();

    const auto windowsBefore = XScreen::visibleTopLevelWindows().size();

    // The open dialog: the top-level window that is not the editor's.
    const auto dialogWindow = [&]() -> juce::Rectangle<int> {
        for (const auto& window : XScreen::visibleTopLevelWindows())
            if (window != editor->getScreenBounds())
                return window;

        return {};
    };

    // The area, in screen pixels, that long horizontal runs of one colour cover in a band of the
    // dialog's rows and columns: the dialog's keys and its text field are flat fills of the dark
    // look's colours, its text is not.
    const auto findFill = [&] (juce::uint32 argb, juce::Range<float> rows, juce::Range<float> columns) {
        const auto window = dialogWindow();
        const auto image = XScreen::grab (window);
        juce::Rectangle<int> found;

        for (auto y = (int) (rows.getStart() * image.getHeight()); y < (int) (rows.getEnd() * image.getHeight()); ++y)
        {
            int run = 0;

            for (auto x = (int) (columns.getStart() * image.getWidth()); x < (int) (columns.getEnd() * image.getWidth()); ++x)
            {
                run = image.getPixelAt (x, y).getARGB() == argb ? run + 1 : 0;

                if (run >= 20)
                    found = found.isEmpty() ? juce::Rectangle<int> (x - run + 1, y, run, 1)
                                            : found.getUnion ({ x - run + 1, y, run, 1 });
            }
        }

        return found.translated (window.getX(), window.getY());
    };

    const auto buttonKey = juce::uint32 (0xff3a3a3a);
    const auto textField = juce::uint32 (0xff2a2a2a);
    const auto lowerRows = juce::Range<float> (0.6f, 1.0f);
    const auto leftHalf = juce::Range<float> (0.0f, 0.5f);

    XScreen::click (onScreen (579.0f + 13.0f, 16.0f + 15.0f)); // "+"
    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return XScreen::visibleTopLevelWindows().size() > windowsBefore; }, 2000));
    TestSupport::pumpMessages (300);
    EXPECT_TRUE (editor->getScreenBounds().contains (dialogWindow().getCentre())) << "the dialog opens over the window";
    save (XScreen::grab (editor->getScreenBounds().withSize (967, 502).getUnion (XScreen::visibleTopLevelWindows().back())),
          "save-dialog");

    const auto field = findFill (textField, { 0.3f, 1.0f }, { 0.0f, 1.0f });
    ASSERT_FALSE (field.isEmpty());
    XScreen::click (field.getCentre());
    XScreen::selectAll();
    XScreen::typeText ("hostsaved");
    TestSupport::pumpMessages (100);
    save (XScreen::grab (dialogWindow()), "save-dialog-typed");
    const auto saveKey = findFill (buttonKey, lowerRows, leftHalf);
    ASSERT_FALSE (saveKey.isEmpty());
    XScreen::click (saveKey.getCentre());
    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return XScreen::visibleTopLevelWindows().size() == windowsBefore; }, 2000));
    EXPECT_TRUE (TestSupport::pumpUntil ([&] { return presetFile.existsAsFile(); }, 2000));

    XScreen::click (onScreen (612.0f + 13.0f, 16.0f + 15.0f)); // minus sign
    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return XScreen::visibleTopLevelWindows().size() > windowsBefore; }, 2000));
    TestSupport::pumpMessages (300);
    EXPECT_TRUE (editor->getScreenBounds().contains (dialogWindow().getCentre())) << "the dialog opens over the window";
    save (XScreen::grab (XScreen::visibleTopLevelWindows().back()), "delete-dialog");
    const auto deleteKey = findFill (buttonKey, lowerRows, leftHalf);
    ASSERT_FALSE (deleteKey.isEmpty());
    XScreen::click (deleteKey.getCentre());
    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return XScreen::visibleTopLevelWindows().size() == windowsBefore; }, 2000));
    EXPECT_TRUE (TestSupport::pumpUntil ([&] { return ! presetFile.exists(); }, 2000));
}

// The save and delete dialogs answered with the X server's keyboard alone, once a click on the
// toolbar has opened them: typing goes to the name field, Return there saves under what was
// typed, and Return in the delete dialog deletes nothing.
TEST_F (EditorInHost, presetDialogsAnswerToTheKeyboardAlone)
{
    openEditor();
    resizeTo (967);

    const auto userFolder = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                .getChildFile ("HV Presets/CorvidaV3/User");
    const auto typed = userFolder.getChildFile ("keyboard.qvp");
    const auto cancelled = userFolder.getChildFile ("never.qvp");
    const auto current = userFolder.getChildFile ("Default.qvp");
    typed.deleteFile();
    cancelled.deleteFile();
    const auto currentBefore = current.existsAsFile() ? current.loadFileAsString() : juce::String ("(none)");

    const auto windowsBefore = XScreen::visibleTopLevelWindows().size();
    const auto openWith = [&] (juce::Point<int> toolbarKey) {
        XScreen::click (toolbarKey);
        const auto opened = TestSupport::pumpUntil ([&] { return XScreen::visibleTopLevelWindows().size() > windowsBefore; }, 2000);
        TestSupport::pumpMessages (300);
        return opened;
    };
    const auto closes = [&] {
        return TestSupport::pumpUntil ([&] { return XScreen::visibleTopLevelWindows().size() == windowsBefore; }, 2000);
    };
    const auto saveKey = onScreen (579.0f + 13.0f, 16.0f + 15.0f);
    const auto deleteKey = onScreen (612.0f + 13.0f, 16.0f + 15.0f);

    ASSERT_TRUE (openWith (saveKey));
    XScreen::typeText ("keyboard");
    XScreen::pressKey ("Return");
    EXPECT_TRUE (closes());
    EXPECT_TRUE (TestSupport::pumpUntil ([&] { return typed.existsAsFile(); }, 2000)) << "saved under the typed name";
    EXPECT_EQ (current.existsAsFile() ? current.loadFileAsString() : juce::String ("(none)"), currentBefore)
        << "the current name's preset is left alone";

    // Escape in the field; Tab twice to "Cancel", then Return; Shift-Tab round to "Cancel", then
    // Return: none saves.
    for (const auto& keys : { std::vector<std::pair<const char*, bool>> { { "Escape", false } },
                              std::vector<std::pair<const char*, bool>> { { "Tab", false }, { "Tab", false }, { "Return", false } },
                              std::vector<std::pair<const char*, bool>> { { "Tab", true }, { "Return", false } } })
    {
        ASSERT_TRUE (openWith (saveKey));
        XScreen::typeText ("never");

        for (const auto& [key, shift] : keys)
            XScreen::pressKey (key, shift);

        EXPECT_TRUE (closes());
        TestSupport::pumpMessages (200);
        EXPECT_FALSE (cancelled.exists());
    }

    // Return and Escape in the delete dialog keep the preset; Tab onto "Delete", then Return,
    // deletes it.
    for (const auto* key : { "Return", "Escape" })
    {
        SCOPED_TRACE (key);
        ASSERT_TRUE (openWith (deleteKey));
        XScreen::pressKey (key);
        EXPECT_TRUE (closes());
        TestSupport::pumpMessages (200);
        EXPECT_TRUE (typed.existsAsFile());
    }

    ASSERT_TRUE (openWith (deleteKey));
    XScreen::pressKey ("Tab");
    XScreen::pressKey ("Return");
    EXPECT_TRUE (closes());
    EXPECT_TRUE (TestSupport::pumpUntil ([&] { return ! typed.exists(); }, 2000));
}

// The top-level windows that are on the screen now and were not before.
std::vector<juce::Rectangle<int>> windowsOpenedSince (const std::vector<juce::Rectangle<int>>& before)
{
    std::vector<juce::Rectangle<int>> opened;

    for (const auto& window : XScreen::visibleTopLevelWindows())
        if (std::find (before.begin(), before.end(), window) == before.end())
            opened.push_back (window);

    std::sort (opened.begin(), opened.end(), [] (const auto& a, const auto& b) { return a.getX() < b.getX(); });
    return opened;
}

// The preset menus are windows of their own, drawn at the display's scale like the plug-in's
// window: 270 of the window's pixels wide (540 screen pixels on a display scaled by two), the
// category menu 5 of them below the name field and the sub-menu 5 right of it.
TEST_F (EditorInHost, presetMenusAreDrawnAtTheDisplayScale)
{
    openEditor();

    for (const auto scale : { 1.0f, 1.5f, 2.0f })
    {
        SCOPED_TRACE (scale);
        editor->setScaleFactor (scale);
        waitUntilStill();

        const auto before = XScreen::visibleTopLevelWindows();
        XScreen::click (onScreen (299.0f + 90.0f, 16.0f + 15.0f)); // the preset name field
        ASSERT_TRUE (TestSupport::pumpUntil ([&] { return windowsOpenedSince (before).size() == 2; }, 2000));
        TestSupport::pumpMessages (300);
        const auto menus = windowsOpenedSince (before);
        ASSERT_EQ (menus.size(), 2u);
        save (XScreen::grab (menus[0].getUnion (menus[1]).getUnion (editor->getScreenBounds())),
              "preset-menu-724-scale-" + juce::String (scale));

        const auto& categories = menus[0];
        const auto& presets = menus[1];
        EXPECT_EQ (categories.getWidth(), juce::roundToInt (270.0f * scale));
        EXPECT_EQ (presets.getWidth(), juce::roundToInt (270.0f * scale));
        // Within a pixel of the window, which is this many screen pixels.
        const auto ratio = (float) editor->getWidth() / (float) designWidth;
        const auto window = editor->getScreenPosition().toFloat();
        EXPECT_NEAR ((float) categories.getX(), window.x + 299.0f * ratio, scale);
        EXPECT_NEAR ((float) categories.getY(), window.y + 46.0f * ratio + 5.0f * scale, scale);
        EXPECT_NEAR ((float) presets.getX(), (float) categories.getRight() + 5.0f * scale, scale);

        // A click on the dimmed window closes the menus.
        XScreen::click (onScreen (60.0f, 150.0f));
        EXPECT_TRUE (TestSupport::pumpUntil ([&] { return windowsOpenedSince (before).empty(); }, 2000));
    }
}

// Not a check: pictures of the window with the preset menu and each dialog open, and with GAIN
// LOCK and TAPE SPEED off, at the smallest, the default and the largest width, on displays scaled
// by one and by two. Run with
// --gtest_also_run_disabled_tests on a screen of at least 2900 x 1506
// (xvfb-run -s "-screen 0 3840x2160x24"); the pictures go to the screenshot folder.
TEST_F (EditorInHost, DISABLED_PicturesOfTheMenusAndDialogs)
{
    openEditor();

    for (const auto width : { 241, 724, 1450 })
        for (const auto scale : { 1.0f, 2.0f })
        {
            editor->setScaleFactor (1.0f);
            waitUntilStill();
            resizeTo (width);
            editor->setScaleFactor (scale);
            waitUntilStill();
            const auto name = juce::String (width) + "-scale-" + juce::String (scale);
            const auto before = XScreen::visibleTopLevelWindows();

            const auto picture = [&] (const juce::String& what) {
                auto area = editor->getScreenBounds();

                for (const auto& window : windowsOpenedSince (before))
                    area = area.getUnion (window);

                save (XScreen::grab (area.getIntersection (XScreen::size())), "window-" + name + "-" + what);
            };

            for (const auto* switchName : { "GainLock", "Speed" })
                parameterNamed (switchName)->setValueNotifyingHost (0.0f);

            waitUntilStill();
            picture ("switches-off");

            for (const auto* switchName : { "GainLock", "Speed" })
                parameterNamed (switchName)->setValueNotifyingHost (1.0f);

            waitUntilStill();
            XScreen::click (onScreen (299.0f + 90.0f, 16.0f + 15.0f));
            TestSupport::pumpUntil ([&] { return windowsOpenedSince (before).size() == 2; }, 2000);
            TestSupport::pumpMessages (500);
            picture ("preset-menu");
            XScreen::click (onScreen (60.0f, 150.0f));
            TestSupport::pumpUntil ([&] { return windowsOpenedSince (before).empty(); }, 2000);

            for (const auto& [what, key] : { std::pair { "save-dialog", 579.0f }, std::pair { "delete-dialog", 612.0f } })
            {
                XScreen::click (onScreen (key + 13.0f, 16.0f + 15.0f));
                TestSupport::pumpUntil ([&] { return windowsOpenedSince (before).size() == 1; }, 2000);
                TestSupport::pumpMessages (500);
                picture (what);
                XScreen::pressKey ("Escape");
                TestSupport::pumpUntil ([&] { return windowsOpenedSince (before).empty(); }, 2000);

                // The embedded window is not always drawn again where a closed dialog lay (on a
                // virtual X server without a compositor): the bypass veil draws all of it anew.
                setPower (false);
                setPower (true);
            }
        }
}

TEST_F (EditorInHost, closesWithADialogOpen)
{
    openEditor();
    resizeTo (967);
    const auto windowsBefore = XScreen::visibleTopLevelWindows().size();
    XScreen::click (onScreen (579.0f + 13.0f, 16.0f + 15.0f));
    ASSERT_TRUE (TestSupport::pumpUntil ([&] { return XScreen::visibleTopLevelWindows().size() > windowsBefore; }, 2000));

    closeEditor();
    EXPECT_TRUE (TestSupport::pumpUntil ([&] { return XScreen::visibleTopLevelWindows().size() < windowsBefore; }, 2000));
}

// The threads of this process whose name starts with a prefix (the framework names its threads,
// and Linux shows the first 15 characters).
int countThreadsNamed (const juce::String& prefix)
{
    int count = 0;

    for (const auto& task : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
        if (task.getFile().getChildFile ("comm").loadFileAsString().startsWith (prefix))
            ++count;

    return count;
}

// Whether two pictures of the same size hold the same pixels, row by row: a screenshot is
// compared with the one before it many times a second.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;

    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (first.getLinePointer (y), second.getLinePointer (y), (size_t) (a.getWidth() * first.pixelStride)) != 0)
            return false;

    return true;
}

// Screenshots of one area, taken on a thread of their own while the message thread runs freely
// (as a host's does), until nothing has changed for half a second. Each picture that differs from
// the one before is kept with the time its grab had returned.
class FrameRecorder
{
public:
    using Clock = std::chrono::steady_clock;

    FrameRecorder (juce::Rectangle<int> areaToGrab, Clock::time_point startTime)
        : area (areaToGrab), start (startTime), thread ([this] { run(); })
    {
    }

    ~FrameRecorder() { thread.join(); }

    bool isDone() const { return done; }

    std::vector<std::pair<double, juce::Image>> frames;
    int mostDecodingThreads = 0;
    // How often the screen was looked at: the times are this fine.
    double meanGrabInterval() const { return grabs > 1 ? (lastGrab - firstGrab) / (grabs - 1) : 0.0; }

private:
    double since() const { return std::chrono::duration<double, std::milli> (Clock::now() - start).count(); }

    void run()
    {
        double lastChange = 0.0;

        while (since() < 5000.0 && (frames.empty() || since() - lastChange < 500.0))
        {
            mostDecodingThreads = juce::jmax (mostDecodingThreads, countThreadsNamed ("Picture decoder"));
            auto image = XScreen::grab (area);
            const auto time = since();

            if (grabs++ == 0)
                firstGrab = time;

            lastGrab = time;

            if (frames.empty() || ! samePixels (frames.back().second, image))
            {
                lastChange = time;
                frames.emplace_back (time, std::move (image));
            }

            // The virtual X server draws the window too: leave it room between grabs.
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        done = true;
    }

    const juce::Rectangle<int> area;
    const Clock::time_point start;
    int grabs = 0;
    double firstGrab = 0.0, lastGrab = 0.0;
    std::atomic<bool> done { false };
    std::thread thread;
};

// Figures, not checks: run with --gtest_also_run_disabled_tests, in a process of its own so the
// first opening finds nothing decoded. Like a host, which has its own windows on the screen long
// before a plug-in's window opens, this one starts its framework's desktop and shows a window of
// its own first (that start is timed apart). Each opening is timed from createEditor to the
// screenshots of the X server that show the face and every control (the film strips left out),
// each strip, and all of it; the screenshots are taken on another thread, so the message thread
// runs as in a host, and each is timed when its grab returns.
TEST_F (EditorInHost, DISABLED_MeasureOpeningTimesAndIdleLoad)
{
    using Clock = FrameRecorder::Clock;
    const auto millisecondsSince = [] (Clock::time_point from) {
        return std::chrono::duration<double, std::milli> (Clock::now() - from).count();
    };

    // Where the film strips show, in design units: the seven knobs, then the needle meters.
    const juce::Rectangle<int> strips[] = { { 740, 189, 78, 77 }, { 740, 307, 78, 77 }, { 862, 253, 50, 60 },
                                            { 147, 307, 78, 77 }, { 147, 189, 78, 77 }, { 272, 234, 83, 83 },
                                            { 614, 234, 83, 83 }, { 395, 179, 176, 200 } };

    const auto hostStart = Clock::now();
    juce::Component hostWindow;
    hostWindow.setBounds (1500, 900, 200, 100);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);
    TestSupport::pumpMessages (100);
    std::printf ("the host's own desktop and window: %.1f ms\n", millisecondsSince (hostStart) - 100.0);

    for (int opening = 1; opening <= 3; ++opening)
    {
        const auto start = Clock::now();

        editor.reset (instance->createEditorIfNeeded());
        const auto created = millisecondsSince (start);
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);

        FrameRecorder recorder (editor->getScreenBounds(), start);

        while (! recorder.isDone())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        const auto& frames = recorder.frames;
        const auto& final = frames.back().second;
        const auto ratio = (float) editor->getWidth() / (float) designWidth;
        juce::RectangleList<int> stripAreas;

        for (const auto& area : strips)
            stripAreas.add ((area.toFloat() * ratio).getSmallestIntegerContainer().expanded (2));

        // The first time from which on an area matches the finished window.
        const auto settledAt = [&] (const std::function<bool (int, int)>& inArea) {
            double settled = -1.0;

            for (const auto& [time, image] : frames)
            {
                bool same = true;

                for (int y = 0; y < final.getHeight() && same; ++y)
                    for (int x = 0; x < final.getWidth() && same; ++x)
                        if (inArea (x, y) && image.getPixelAt (x, y) != final.getPixelAt (x, y))
                            same = false;

                if (! same)
                    settled = -1.0;
                else if (settled < 0.0)
                    settled = time;
            }

            return settled;
        };

        const auto faceAndControls = settledAt ([&] (int x, int y) { return ! stripAreas.containsPoint ({ x, y }); });
        std::printf ("opening %d: constructor %.1f ms, face and every control %.1f ms", opening, created, faceAndControls);

        double allStrips = 0.0;

        for (const auto& area : stripAreas)
        {
            const auto at = settledAt ([&] (int x, int y) { return area.contains (x, y); });
            allStrips = juce::jmax (allStrips, at);
            std::printf (", %.0f", at);
        }

        std::printf (" ms for the strips; all shown at %.1f ms; %d decoding threads at most; a screenshot every %.1f ms\n",
                     allStrips, recorder.mostDecodingThreads, recorder.meanGrabInterval());

        if (opening < 3)
            closeEditor();
    }

    resizeTo (967);
    const auto cpuSeconds = [] {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6 + (double) usage.ru_stime.tv_sec
               + usage.ru_stime.tv_usec * 1e-6;
    };

    // The message loop of this test host costs something by itself; the editor's share is the
    // difference between the loop with and without it.
    const auto load = [&] {
        const auto wallStart = Clock::now();
        const auto cpuStart = cpuSeconds();
        TestSupport::pumpMessages (5000);
        return 100.0 * (cpuSeconds() - cpuStart) / std::chrono::duration<double> (Clock::now() - wallStart).count();
    };

    const auto withEditor = load();
    closeEditor();
    const auto withoutEditor = load();
    std::printf ("idle load: %.2f %% of one core with the editor open at 967 x 502, %.2f %% without it\n", withEditor,
                 withoutEditor);
}
} // namespace

//==============================================================================
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
namespace XScreen
{
struct Xlib
{
    Xlib()
    {
        x11 = dlopen ("libX11.so.6", RTLD_LAZY);
        xtst = dlopen ("libXtst.so.6", RTLD_LAZY);

        if (x11 == nullptr || xtst == nullptr)
            return;

        load (x11, openDisplay, "XOpenDisplay");
        load (x11, getImage, "XGetImage");
        load (x11, queryTree, "XQueryTree");
        load (x11, getAttributes, "XGetWindowAttributes");
        load (x11, free, "XFree");
        load (x11, sync, "XSync");
        load (x11, keysymToKeycode, "XKeysymToKeycode");
        load (x11, stringToKeysym, "XStringToKeysym");
        load (xtst, fakeMotion, "XTestFakeMotionEvent");
        load (xtst, fakeButton, "XTestFakeButtonEvent");
        load (xtst, fakeKey, "XTestFakeKeyEvent");

        if (openDisplay != nullptr)
            display = openDisplay (nullptr);
    }

    template <typename Function>
    static void load (void* library, Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (dlsym (library, name));
    }

    void flush() { sync (display, 0); }

    void key (const char* keysymName, bool press)
    {
        fakeKey (display, keysymToKeycode (display, stringToKeysym (keysymName)), press ? 1 : 0, 0);
    }

    void* x11 = nullptr;
    void* xtst = nullptr;
    Display* display = nullptr;
    Display* (*openDisplay) (const char*) = nullptr;
    XImage* (*getImage) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int) = nullptr;
    int (*queryTree) (Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
    int (*getAttributes) (Display*, Window, XWindowAttributes*) = nullptr;
    int (*free) (void*) = nullptr;
    int (*sync) (Display*, int) = nullptr;
    KeyCode (*keysymToKeycode) (Display*, KeySym) = nullptr;
    KeySym (*stringToKeysym) (const char*) = nullptr;
    int (*fakeMotion) (Display*, int, int, int, unsigned long) = nullptr;
    int (*fakeButton) (Display*, unsigned int, int, unsigned long) = nullptr;
    int (*fakeKey) (Display*, unsigned int, int, unsigned long) = nullptr;
};

Xlib& xlib()
{
    static Xlib instance;
    return instance;
}

bool available()
{
    return xlib().display != nullptr && xlib().fakeButton != nullptr;
}

juce::Rectangle<int> size()
{
    auto& x = xlib();
    XWindowAttributes attributes {};

    if (x.getAttributes (x.display, DefaultRootWindow (x.display), &attributes) == 0 || attributes.depth < 24)
        return {};

    return { attributes.width, attributes.height };
}

juce::Image grab (juce::Rectangle<int> area)
{
    auto& x = xlib();
    x.flush();
    auto* image = x.getImage (x.display, DefaultRootWindow (x.display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                              (unsigned) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

    // Pixel by pixel through the image's own accessor, but straight into the bitmap: timed
    // openings take many of these pictures.
    for (int row = 0; row < area.getHeight(); ++row)
        for (int column = 0; column < area.getWidth(); ++column)
        {
            const auto pixel = image->f.get_pixel (image, column, row);
            auto* rgb = reinterpret_cast<juce::PixelRGB*> (pixels.getPixelPointer (column, row));
            rgb->setARGB (0xff, (juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff));
        }

    image->f.destroy_image (image);
    return result;
}

std::vector<juce::Rectangle<int>> visibleTopLevelWindows()
{
    auto& x = xlib();
    x.flush();
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<juce::Rectangle<int>> windows;

    if (x.queryTree (x.display, DefaultRootWindow (x.display), &root, &parent, &children, &count) == 0)
        return windows;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};

        if (x.getAttributes (x.display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            windows.emplace_back (attributes.x, attributes.y, attributes.width, attributes.height);
    }

    if (children != nullptr)
        x.free (children);

    return windows;
}

void click (juce::Point<int> position)
{
    auto& x = xlib();
    x.fakeMotion (x.display, -1, position.x, position.y, 0);
    x.flush();
    TestSupport::pumpMessages (50);
    x.fakeButton (x.display, 1, 1, 0);
    x.flush();
    TestSupport::pumpMessages (50);
    x.fakeButton (x.display, 1, 0, 0);
    x.flush();
    TestSupport::pumpMessages (100);
}

void typeText (const juce::String& text)
{
    auto& x = xlib();

    for (auto character : text)
    {
        const char name[] = { (char) character, 0 };
        x.key (name, true);
        x.key (name, false);
        x.flush();
        TestSupport::pumpMessages (10);
    }
}

void selectAll()
{
    auto& x = xlib();
    x.key ("Control_L", true);
    x.key ("a", true);
    x.key ("a", false);
    x.key ("Control_L", false);
    x.flush();
    TestSupport::pumpMessages (50);
}

void pressKey (const char* keysymName, bool withShift)
{
    auto& x = xlib();

    if (withShift)
        x.key ("Shift_L", true);

    x.key (keysymName, true);
    x.key (keysymName, false);

    if (withShift)
        x.key ("Shift_L", false);

    x.flush();
    TestSupport::pumpMessages (100);
}
} // namespace XScreen
} // namespace
