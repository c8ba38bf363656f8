#include "presets/ModernPresetSelector.h"
#include "tests/presets/BrowserTestFolders.h"
#include "tests/presets/BrowserTestWindows.h"

#include <gtest/gtest.h>

using namespace BrowserTestWindows;
using TestSupport::pumpMessages;
using TestSupport::pumpUntil;

namespace
{
// Categories "Cat 0", "Cat 1", ... each with `entries` presets numbered on from 0; the files
// exist, so hearts react.
std::vector<ModernPresetMenu::Category> makeCategories (int count, int entries)
{
    const auto root = BrowserTestFolders::freshRoot();
    std::vector<ModernPresetMenu::Category> categories;
    int id = 0;

    for (int c = 0; c < count; ++c)
    {
        ModernPresetMenu::Category category { "Cat " + juce::String (c), {}, {}, {} };

        for (int e = 0; e < entries; ++e, ++id)
        {
            const auto file = root.getChildFile ("Cat " + juce::String (c)).getChildFile ("P" + juce::String (id) + ".qvp");
            file.create();
            category.entryNames.add ("P" + juce::String (id));
            category.entryIds.push_back (id);
            category.entryFiles.push_back (file);
        }

        categories.push_back (category);
    }

    return categories;
}

struct BrowserWindow : ::testing::Test
{
    HostWindow host;
    std::unique_ptr<ModernPresetSelector> field = std::make_unique<ModernPresetSelector>();
    std::vector<int> picks;

    void SetUp() override
    {
        host.addAndMakeVisible (*field);
        field->setBounds (299, 16, 180, 30);
        field->overlayParent = &host;
        field->onPresetSelected = [this] (int id) { picks.push_back (id); };
        field->categories = makeCategories (3, 2);
        field->selectedId = 3; // "Cat 1", second entry
        pumpMessages (20);
    }

    void TearDown() override
    {
        field.reset();
        pumpMessages (20);
    }

    ModernPresetMenu& menu() { return *field->menu; }
    PresetSubMenu& subMenu() { return *field->menu->subMenu; }

    // Opens the menu; with a current preset its category opens by itself.
    void open()
    {
        click (*field, field->getLocalBounds().getCentre().toFloat(), host);
        ASSERT_TRUE (field->menu != nullptr);

        if (field->selectedId >= 0)
            ASSERT_TRUE (pumpUntil ([this] { return subMenu().isVisible(); }));
        else
            pumpMessages (50);

        ASSERT_TRUE (field->isMenuOpen());
    }

    bool closedCompletely()
    {
        return ! field->isMenuOpen() && ! menu().isOnDesktop() && ! subMenu().isOnDesktop()
            && field->getOverlay() == nullptr && host.getNumChildComponents() == 1;
    }

    juce::Point<float> rowCentre (int row)
    {
        return { 60.0f, (float) (PresetSubMenu::listMargin + row * PresetSubMenu::rowHeight + PresetSubMenu::rowHeight / 2) };
    }
};
} // namespace

TEST_F (BrowserWindow, OpeningDimsTheWindowAndPlacesTheMenuBelowTheField)
{
    const auto windowsBefore = desktopWindows();
    open();

    const auto* overlay = field->getOverlay();
    ASSERT_NE (overlay, nullptr);
    EXPECT_EQ (overlay->getParentComponent(), &host);
    EXPECT_EQ (overlay->getBounds(), host.getLocalBounds());
    EXPECT_TRUE (overlay->isAlwaysOnTop());
    EXPECT_EQ (host.getIndexOfChildComponent (overlay), host.getNumChildComponents() - 1);

    // Two borderless temporary desktop windows, not children of the plug-in window.
    EXPECT_EQ (desktopWindows(), windowsBefore + 2);
    for (auto* window : { static_cast<juce::Component*> (&menu()), static_cast<juce::Component*> (&subMenu()) })
    {
        ASSERT_NE (window->getPeer(), nullptr);
        EXPECT_EQ (window->getParentComponent(), nullptr);
        EXPECT_TRUE ((window->getPeer()->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0);
        EXPECT_FALSE ((window->getPeer()->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar) != 0);
        EXPECT_TRUE (window->isAlwaysOnTop());
    }

    const auto fieldOnScreen = field->getScreenBounds();
    EXPECT_EQ (menu().getScreenPosition(), juce::Point<int> (fieldOnScreen.getX(), fieldOnScreen.getBottom() + 5));
    EXPECT_EQ (menu().getBounds().getWidth(), 270);
    EXPECT_EQ (menu().getHeight(), 2 * 7 + 36 + 3 * 38);

    // The current preset's category opened by itself, its row marked current.
    EXPECT_EQ (menu().expandedIndex, 1);
    EXPECT_TRUE (subMenu().getItems()[1].isCurrent);
}

TEST_F (BrowserWindow, SubMenuAppearsBesideTheOpenCategoryRow)
{
    struct Case
    {
        int categories, row;
        float wheel;
    };

    // The last case scrolls the rows (nine rows need a scroll bar) before opening one.
    for (const auto& c : { Case { 3, 0, 0.0f }, Case { 3, 2, 0.0f }, Case { 9, 8, -1.0f } })
    {
        field->closeMenu();
        field->categories = makeCategories (c.categories, 2);
        field->selectedId = -1;
        open();

        if (c.wheel < 0.0f)
        {
            juce::MouseWheelDetails wheel {};
            wheel.deltaY = c.wheel;
            menu().mouseWheelMove (TestSupport::mouseEventAt (menu(), {}), wheel);
            EXPECT_TRUE (menu().isScrollBarVisible());
            EXPECT_EQ (menu().getScrollOffset(), 9 * 38 - (350 - 36));
        }

        click (menu(), menu().rowBounds (c.row).getCentre().toFloat(), host);
        ASSERT_TRUE (subMenu().isVisible());
        EXPECT_EQ (menu().expandedIndex, c.row);

        const auto rowOnScreen = menu().localAreaToGlobal (menu().rowBounds (c.row));
        EXPECT_EQ (subMenu().getScreenPosition(), juce::Point<int> (rowOnScreen.getRight() + 5, rowOnScreen.getY() - 7))
            << c.categories << " categories, row " << c.row;
        EXPECT_TRUE (field->isMenuOpen()) << "a click on a category row never closes the menu";
    }
}

TEST_F (BrowserWindow, CurrentPresetOpensTheFirstCategoryHoldingIt)
{
    // The current preset appears in a favourites-like first row and again in its own.
    auto categories = makeCategories (3, 2);
    categories.insert (categories.begin(), ModernPresetMenu::Category { "Favorites", { "P5" }, { 5 }, { categories[2].entryFiles[1] } });
    field->categories = categories;
    field->selectedId = 5;
    open();
    EXPECT_EQ (menu().expandedIndex, 0);
}

TEST_F (BrowserWindow, LeftArrowInTheSubMenuGoesBackToItsCategory)
{
    open();
    ASSERT_EQ (menu().expandedIndex, 1);
    EXPECT_TRUE (subMenu().keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));

    EXPECT_FALSE (subMenu().isOnDesktop());
    EXPECT_EQ (menu().expandedIndex, -1);
    EXPECT_EQ (menu().getSelectedIndex(), 1);
    EXPECT_TRUE (field->isMenuOpen());

    // The right arrow opens it again.
    EXPECT_TRUE (menu().keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (menu().expandedIndex, 1);
    EXPECT_TRUE (subMenu().isVisible());
}

TEST_F (BrowserWindow, SubMenuScrollsTheCurrentPresetIntoView)
{
    field->categories = makeCategories (1, 15);
    field->selectedId = 12;
    open();
    pumpMessages (50);

    // Just far enough that row 12's bottom edge meets the window's bottom edge.
    EXPECT_EQ (subMenu().getHeight(), 300);
    EXPECT_EQ (subMenu().getScrollOffset(), 12 * 32 + 7 + 32 - 300);
    EXPECT_EQ (subMenu().getSelectedIndex(), 12);
    EXPECT_TRUE (subMenu().isScrollBarVisible());
}

TEST_F (BrowserWindow, PickCallsTheHandlerOnceAndClosesBothWindowsAndTheOverlay)
{
    open();
    click (subMenu(), rowCentre (0), host);

    EXPECT_EQ (picks, std::vector<int> ({ 2 }));
    EXPECT_TRUE (closedCompletely());

    pumpMessages (100);
    EXPECT_EQ (picks.size(), 1u);
}

TEST_F (BrowserWindow, KeyboardPickIsDeliveredOnceAfterTheKeyEvent)
{
    open();
    ASSERT_TRUE (subMenu().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (picks.empty());
    ASSERT_TRUE (pumpUntil ([this] { return ! picks.empty(); }));
    EXPECT_EQ (picks, std::vector<int> ({ 3 }));
    EXPECT_TRUE (closedCompletely());

    // The right arrow does nothing on the current preset.
    open();
    subMenu().keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
    pumpMessages (50);
    EXPECT_EQ (picks.size(), 1u);
}

TEST_F (BrowserWindow, ClickOnTheOverlayClosesWithoutAPick)
{
    open();
    click (host, { 20.0f, 300.0f }, host);

    EXPECT_TRUE (closedCompletely());
    EXPECT_TRUE (picks.empty());

    // The overlay went away after its own mouse event; nothing is left to paint over the window.
    pumpMessages (50);
    EXPECT_EQ (host.getNumChildComponents(), 1);
}

TEST_F (BrowserWindow, TheOverlayIsDeletedAtOnceUnlessItsOwnClickClosesTheMenu)
{
    auto openOverlay = [this]
    {
        open();
        auto* overlay = host.getChildComponent (host.getNumChildComponents() - 1);
        EXPECT_NE (dynamic_cast<DimmedOverlay2*> (overlay), nullptr);
        return juce::Component::SafePointer<juce::Component> (overlay);
    };

    // Its own click is still running in it: it goes once that mouse event is over.
    auto overlay = openOverlay();
    click (host, { 20.0f, 300.0f }, host);
    EXPECT_TRUE (pumpUntil ([&] { return overlay == nullptr; }));

    // Every other way leaves nothing queued behind: a host may unload the plug-in as soon as
    // its window is closed.
    overlay = openOverlay();
    field->closeMenu();
    EXPECT_EQ (overlay, nullptr) << "closed by the owner";

    overlay = openOverlay();
    menu().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (overlay, nullptr) << "closed by Escape";

    overlay = openOverlay();
    field.reset();
    EXPECT_EQ (overlay, nullptr) << "the field destroyed with its window";
}

TEST_F (BrowserWindow, EscapeClosesFromEitherLevel)
{
    for (auto fromSubMenu : { false, true })
    {
        open();
        auto& target = fromSubMenu ? static_cast<juce::Component&> (subMenu()) : static_cast<juce::Component&> (menu());
        EXPECT_TRUE (target.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_TRUE (closedCompletely()) << (fromSubMenu ? "sub-menu" : "category menu");
    }

    EXPECT_TRUE (picks.empty());
}

TEST_F (BrowserWindow, ClickOffTheCategoryRowsClosesTheMenu)
{
    // The header, and the empty strip under the last row.
    for (auto y : { 10.0f, (float) (2 * 7 + 36 + 3 * 38 - 3) })
    {
        open();
        click (menu(), { 100.0f, y }, host);
        EXPECT_TRUE (closedCompletely()) << "click at y " << y;
    }

    EXPECT_TRUE (picks.empty());
}

TEST_F (BrowserWindow, PressOutsideClosesButADragOutOfTheMenuDoesNot)
{
    field->overlayParent = nullptr; // presses outside the plug-in window, where no overlay lies
    HostWindow elsewhere;
    elsewhere.setBounds (900, 700, 200, 200);
    open();

    // A press that begins on a category row and is dragged outside keeps the menu open.
    const auto rowCentre = menu().rowBounds (0).getCentre();
    juce::Desktop::setMousePosition (menu().localPointToGlobal (rowCentre));
    pumpMessages (50);
    click (menu(), rowCentre.toFloat(), host, false);
    pumpMessages (120);
    juce::Desktop::setMousePosition ({ 1000, 800 });
    pumpMessages (200);
    EXPECT_TRUE (field->isMenuOpen());
    releaseOn (menu());
    pumpMessages (100);
    ASSERT_TRUE (field->isMenuOpen());

    // A new press outside closes it at the next tick of the 50 ms check.
    click (elsewhere, { 100.0f, 100.0f }, elsewhere, false);
    EXPECT_TRUE (pumpUntil ([this] { return ! field->isMenuOpen(); }, 1000));
    releaseOn (elsewhere);
    EXPECT_TRUE (closedCompletely());
    EXPECT_TRUE (picks.empty());
}

TEST_F (BrowserWindow, DestroyingTheFieldWhileOpenLeavesNoDesktopWindow)
{
    const auto windowsBefore = desktopWindows();
    open();
    ASSERT_EQ (desktopWindows(), windowsBefore + 2);

    // A keyboard pick is on its way when the field goes; it must find nothing to call.
    subMenu().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    field.reset();
    EXPECT_EQ (desktopWindows(), windowsBefore);
    EXPECT_EQ (host.getNumChildComponents(), 0);

    pumpMessages (100);
    EXPECT_EQ (desktopWindows(), windowsBefore);
    EXPECT_TRUE (picks.empty());
}

TEST_F (BrowserWindow, HeartClickReportsTheFileAndNeverPicks)
{
    open();
    std::vector<juce::File> hearts;
    subMenu().onHeartClicked = [&] (const juce::File& file) { hearts.push_back (file); };

    const auto heart = subMenu().heartBox (0).getCentre();
    click (subMenu(), heart, host);

    ASSERT_EQ (hearts.size(), 1u);
    EXPECT_EQ (hearts[0], field->categories[1].entryFiles[0]);
    EXPECT_TRUE (picks.empty());
    EXPECT_TRUE (field->isMenuOpen());
}

TEST_F (BrowserWindow, WithoutOverlayParentTheMenuOpensUndimmed)
{
    field->overlayParent = nullptr;
    open();
    EXPECT_EQ (field->getOverlay(), nullptr);
    EXPECT_EQ (host.getNumChildComponents(), 1);

    // A click on the field while open sets the menu up again rather than closing it.
    click (*field, field->getLocalBounds().getCentre().toFloat(), host);
    EXPECT_TRUE (field->isMenuOpen());
}

TEST (BrowserPopupGeometry, WindowHeightsAndScrollBars)
{
    struct Case
    {
        int rows, expectedHeight;
        bool scrollBar;
    };

    // Sub-menu: 32-pixel rows with 7 pixels above and below, at most 300 high.
    for (const auto& c : { Case { 0, 14, false }, Case { 1, 46, false }, Case { 9, 300, true } })
    {
        PresetSubMenu list;
        list.setItems (std::vector<PresetSubMenu::MenuItem> ((size_t) c.rows));
        EXPECT_EQ (list.getBounds(), juce::Rectangle<int> (0, 0, 270, c.expectedHeight)) << c.rows << " presets";
        EXPECT_EQ (list.isScrollBarVisible(), c.scrollBar) << c.rows << " presets";
    }

    // Category menu: a 36-pixel header, 38-pixel rows and the margins, at most 350 high.
    for (const auto& c : { Case { 3, 164, false }, Case { 8, 350, false }, Case { 9, 350, true } })
    {
        ModernPresetMenu menu;
        menu.setCategories (makeCategories (c.rows, 1), -1);
        EXPECT_EQ (menu.getBounds(), juce::Rectangle<int> (0, 0, 270, c.expectedHeight)) << c.rows << " categories";
        EXPECT_EQ (menu.isScrollBarVisible(), c.scrollBar) << c.rows << " categories";
    }
}

TEST (BrowserPopupGeometry, WheelScrollsFiftyPixelsPerStepWithinTheContent)
{
    PresetSubMenu list;
    list.setItems (std::vector<PresetSubMenu::MenuItem> (9)); // 302 pixels of content in 300
    const auto event = TestSupport::mouseEventAt (list, {});

    struct Case
    {
        float deltaY;
        int offset;
    };

    for (const auto& c : { Case { -1.0f, 2 }, Case { -1.0f, 2 }, Case { 0.02f, 1 }, Case { 1.0f, 0 } })
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = c.deltaY;
        list.mouseWheelMove (event, wheel);
        EXPECT_EQ (list.getScrollOffset(), c.offset) << c.deltaY;
    }
}

TEST (BrowserPopupGeometry, RowsUnderThePointer)
{
    PresetSubMenu list;
    list.setItems (std::vector<PresetSubMenu::MenuItem> (3));

    struct Case
    {
        int y, row;
    };

    // The top margin counts as row 0; below the last row there is none.
    for (const auto& c : { Case { 0, 0 }, Case { 6, 0 }, Case { 38, 0 }, Case { 39, 1 }, Case { 102, 2 }, Case { 103, -1 } })
        EXPECT_EQ (list.rowAt (c.y), c.row) << "sub-menu y " << c.y;

    ModernPresetMenu menu;
    menu.setCategories (makeCategories (3, 1), -1);

    for (const auto& c : { Case { 0, -1 }, Case { 35, -1 }, Case { 36, 0 }, Case { 74, 1 }, Case { 149, 2 }, Case { 150, -1 } })
        EXPECT_EQ (menu.rowAt (c.y), c.row) << "category menu y " << c.y;
}

TEST (BrowserPopupKeys, ArrowsMoveTheSelectionWithinTheList)
{
    PresetSubMenu list;
    list.setItems (std::vector<PresetSubMenu::MenuItem> (3));
    const juce::KeyPress up (juce::KeyPress::upKey), down (juce::KeyPress::downKey);

    EXPECT_TRUE (list.keyPressed (down));
    EXPECT_EQ (list.getSelectedIndex(), 0);
    EXPECT_TRUE (list.keyPressed (up));
    EXPECT_EQ (list.getSelectedIndex(), 0);
    list.keyPressed (down);
    list.keyPressed (down);
    list.keyPressed (down);
    EXPECT_EQ (list.getSelectedIndex(), 2);

    PresetSubMenu empty;
    empty.setItems ({});
    for (auto key : { up, down, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::rightKey) })
        EXPECT_TRUE (empty.keyPressed (key));

    // Enter belongs to the sub-menu only.
    ModernPresetMenu menu;
    menu.setCategories (makeCategories (2, 1), -1);
    EXPECT_FALSE (menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (menu.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
}
