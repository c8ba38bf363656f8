#include "presets/ModernPresetSelectorWrapper.h"

#include "presets/FavoritesManager.h"
#include "presets/PresetBrowserModel.h"
#include "presets/PresetNames.h"
#include "presets/ProcessorPresetManager.h"

#include <optional>

namespace
{
constexpr int namePollMilliseconds = 500;
constexpr int longestShownName = 255;
} // namespace

ModernPresetSelectorWrapper::ModernPresetSelectorWrapper (ProcessorPresetManager* manager, std::function<void()> onPresetLoadedToUse)
    : presetManager (manager),
      onPresetLoaded (std::move (onPresetLoadedToUse))
{
    addAndMakeVisible (selector);

    selector.onPresetSelected = [this] (int id)
    {
        juce::Component::SafePointer<ModernPresetSelectorWrapper> safeThis (this);
        loadPresetAtIndex (id);

        if (auto handler = onPresetLoaded)
            handler();

        if (safeThis != nullptr)
            refreshAndReportHeart();
    };

    selector.onMenuCreated = [this] { setupHeartClickHandler (favourites()); };

    if (presetManager != nullptr)
        presetManager->apvts.state.addListener (this);

    refresh();
    startTimer (namePollMilliseconds);
}

ModernPresetSelectorWrapper::~ModernPresetSelectorWrapper()
{
    stopTimer();

    if (presetManager != nullptr)
        presetManager->apvts.state.removeListener (this);
}

void ModernPresetSelectorWrapper::valueTreeRedirected (juce::ValueTree&)
{
    ++stateReplacements;
}

void ModernPresetSelectorWrapper::resized()
{
    selector.setBounds (getLocalBounds());
}

juce::String ModernPresetSelectorWrapper::currentPresetName() const
{
    if (presetManager == nullptr)
        return {};

    return presetManager->apvts.state.getProperty (presetManager->currentPresetId).toString();
}

juce::String ModernPresetSelectorWrapper::currentDisplayedName() const
{
    if (presetManager == nullptr)
        return {};

    const auto modified = (bool) presetManager->apvts.state.getProperty (presetManager->presetModifiedId, false);
    return PresetBrowserModel::displayedName (currentPresetName(), modified);
}

std::vector<juce::File> ModernPresetSelectorWrapper::flatPresetList() const
{
    if (presetManager == nullptr)
        return {};

    return PresetBrowserModel::flatPresetList (presetManager->presetFolder, presetManager->presetExtension);
}

FavoritesManager* ModernPresetSelectorWrapper::favourites() const
{
    return presetManager != nullptr ? presetManager->favoritesManager.get() : nullptr;
}

void ModernPresetSelectorWrapper::timerCallback()
{
    const auto displayed = currentDisplayedName();

    // Another instance, or a hand edit, may have changed the favourites file.
    const auto* list = favourites();
    const auto favouritesChanged = list != nullptr && list->getChangeCount() != shownFavouriteChanges;

    // A state put back by the host, undo or A/B may carry the same name, yet the current preset's
    // file is now found by that name again.
    const auto replacements = stateReplacements.load();

    if (displayed == polledPresetName && ! favouritesChanged && replacements == polledReplacements)
        return;

    polledPresetName = displayed;
    polledReplacements = replacements;
    refresh();

    if (favouritesChanged)
        refreshOpenMenu();

    if (auto handler = onPresetChanged)
        handler();
}

void ModernPresetSelectorWrapper::refresh()
{
    if (presetManager != nullptr)
    {
        std::optional<juce::Array<juce::File>> favouriteFiles;
        auto* list = favourites();

        if (list != nullptr)
        {
            shownFavouriteChanges = list->getChangeCount();
            favouriteFiles = list->getFavoriteFiles();
        }

        const auto displayed = currentDisplayedName();
        shownCurrentFile = getCurrentPresetFile();
        auto model = PresetBrowserModel::buildMenuModel (presetManager->presetFolder, presetManager->presetExtension, favouriteFiles,
                                                         displayed, shownCurrentFile);
        selector.categories = std::move (model.categories);
        selector.selectedId = model.selectedId;
        // The field shows a few dozen characters and lays its text out at every paint; a host state
        // or a preset file may carry a name of any length, so no more than a file name's worth of
        // it reaches the field.
        selector.displayText = displayed.isEmpty() ? juce::String ("Init") : displayed.substring (0, longestShownName);

        shownCurrentFavourite = list != nullptr && shownCurrentFile.existsAsFile() && list->isFavorite (shownCurrentFile);
    }

    selector.repaint();
}

void ModernPresetSelectorWrapper::refreshAndReportHeart()
{
    const auto fileBefore = shownCurrentFile;
    const auto favouriteBefore = shownCurrentFavourite;
    refresh();

    if (shownCurrentFile != fileBefore || shownCurrentFavourite != favouriteBefore)
        if (auto handler = onPresetChanged)
            handler();
}

void ModernPresetSelectorWrapper::refreshOpenMenu()
{
    auto* menu = selector.menu.get();

    if (menu == nullptr || ! menu->isVisible())
        return;

    std::optional<ModernPresetMenu::Category> openRow;

    if (juce::isPositiveAndBelow (menu->expandedIndex, (int) menu->categories.size()))
        openRow = menu->categories[(size_t) menu->expandedIndex];

    menu->replaceCategories (selector.categories, selector.selectedId);

    if (! openRow.has_value())
        return;

    // The open row is found again by what it stands for: "Favorites" appearing or going moves
    // the rows below it, and a root preset may share its name with a folder.
    const auto row = std::find_if (menu->categories.begin(), menu->categories.end(),
                                   [&] (const ModernPresetMenu::Category& category) { return category.isSameRowAs (*openRow); });

    if (row != menu->categories.end())
        menu->showSubMenu ((int) std::distance (menu->categories.begin(), row));
    else
        menu->hideSubMenu();
}

bool ModernPresetSelectorWrapper::loadFile (const juce::File& file)
{
    // The manager answers a missing file with a file chooser, which has no place inside a
    // plug-in window: a preset that vanished since the listing is simply not loaded.
    if (presetManager == nullptr || ! file.existsAsFile())
        return false;

    if (! presetManager->loadPreset (file))
        return false;

    rememberUsedFile (file);
    return true;
}

void ModernPresetSelectorWrapper::rememberUsedFile (const juce::File& file)
{
    lastUsedFile = file;
    lastUsedName = currentPresetName();
    lastUsedReplacements = stateReplacements.load();
}

bool ModernPresetSelectorWrapper::isLastUsedFileCurrent() const
{
    // A load or save here set the name; once anything else changes it or puts another state in
    // place (the host, undo, A/B, a delete), the file no longer stands for the current preset.
    return lastUsedFile != juce::File() && currentPresetName() == lastUsedName && stateReplacements.load() == lastUsedReplacements;
}

void ModernPresetSelectorWrapper::loadPresetAtIndex (int id)
{
    // The id is resolved against the rows the menu showed, not a fresh scan: a folder changed
    // while the menu was open must not turn the pick into another preset.
    const auto& shown = selector.isMenuOpen() ? selector.menu->categories : selector.categories;
    loadFile (PresetBrowserModel::fileForId (shown, id));
}

int ModernPresetSelectorWrapper::getCurrentPresetIndex() const
{
    return currentPosition (flatPresetList());
}

int ModernPresetSelectorWrapper::currentPosition (const std::vector<juce::File>& presets) const
{
    if (isLastUsedFileCurrent())
        if (const auto found = std::find (presets.begin(), presets.end(), lastUsedFile); found != presets.end())
            return (int) std::distance (presets.begin(), found);

    return PresetBrowserModel::indexOfName (presets, currentPresetName());
}

void ModernPresetSelectorWrapper::loadAtFlatPosition (bool forward)
{
    const auto presets = flatPresetList();

    if (presets.empty())
        return;

    const auto count = (int) presets.size();
    auto position = currentPosition (presets);

    // A file that does not load (cut short, XML of something else, a link to nothing) is stepped
    // over; after as many tries as there are presets, nothing has changed.
    for (int attempt = 0; attempt < count; ++attempt)
    {
        position = forward ? PresetBrowserModel::nextIndex (position, count)
                           : PresetBrowserModel::previousIndex (position, count);

        if (loadFile (presets[(size_t) position]))
            break;
    }

    refresh();
}

void ModernPresetSelectorWrapper::loadPreviousPreset()
{
    loadAtFlatPosition (false);
}

void ModernPresetSelectorWrapper::loadNextPreset()
{
    loadAtFlatPosition (true);
}

juce::File ModernPresetSelectorWrapper::getCurrentPresetFile() const
{
    if (presetManager == nullptr || currentPresetName().isEmpty())
        return {};

    // While the state is the one the last load or save here gave, that file is the current
    // preset's. Once it has gone (deleted or renamed elsewhere), no other file of its name takes
    // its place: delete and the hearts would act on a preset that was never loaded.
    if (isLastUsedFileCurrent())
        return lastUsedFile.existsAsFile() && lastUsedFile.isAChildOf (presetManager->presetFolder) ? lastUsedFile : juce::File();

    const auto presets = flatPresetList();
    const auto index = PresetBrowserModel::indexOfName (presets, currentPresetName());
    return index >= 0 ? presets[(size_t) index] : juce::File();
}

juce::String ModernPresetSelectorWrapper::getCurrentPresetRowName() const
{
    if (const auto file = getCurrentPresetFile(); file != juce::File())
        return PresetBrowserModel::presetNameOf (file);

    return currentPresetName();
}

bool ModernPresetSelectorWrapper::toggleCurrentFavorite()
{
    auto* list = favourites();
    const auto file = getCurrentPresetFile();

    if (list == nullptr || ! file.existsAsFile())
        return false;

    // The click means the opposite of what the heart showed, even when another instance has
    // changed the file since.
    const auto shown = file == shownCurrentFile ? shownCurrentFavourite : list->isFavorite (file);
    const auto written = list->setFavorite (file, ! shown);
    refresh();
    return written;
}

juce::File ModernPresetSelectorWrapper::resolveCategoryFolder (const juce::String& category) const
{
    const auto& root = presetManager->presetFolder;

    if (category.isEmpty())
        return root;

    // Saves into "User" go where the menu lists them: the first folder of that name in any case.
    if (category.equalsIgnoreCase (PresetBrowserModel::userFolderName))
        for (const auto& folder : PresetBrowserModel::sortedSubFolders (root))
            if (PresetBrowserModel::isUserFolder (folder))
                return folder;

    return root.getChildFile (category);
}

bool ModernPresetSelectorWrapper::savePresetAs (const juce::String& name, const juce::String& category)
{
    if (presetManager == nullptr || ! isSafePresetName (name))
        return false;

    if (category.isNotEmpty() && ! isSafePresetName (category))
        return false;

    const auto folder = resolveCategoryFolder (category);
    const auto createdFolder = ! folder.exists() && folder.createDirectory().wasOk();

    const auto target = folder.getChildFile (name + presetManager->presetExtension);
    const auto saved = folder.isDirectory() && presetManager->savePreset (target);

    if (saved)
        rememberUsedFile (target);
    else if (createdFolder)
        folder.deleteFile(); // a failed save leaves the disk as it was (removes only an empty folder)

    refreshAndReportHeart();
    return saved;
}

void ModernPresetSelectorWrapper::deleteCurrentPreset()
{
    deletePreset (getCurrentPresetFile());
}

bool ModernPresetSelectorWrapper::deletePreset (const juce::File& presetFile)
{
    if (presetManager == nullptr || ! presetFile.existsAsFile() || ! hasPresetExtension (presetFile, presetManager->presetExtension)
        || ! isInsidePresetFolder (presetFile, presetManager->presetFolder))
        return false;

    const auto wasCurrent = presetFile == getCurrentPresetFile();

    if (! presetFile.deleteFile())
        return false;

    if (wasCurrent)
    {
        auto& state = presetManager->apvts.state;
        state.setProperty (presetManager->currentPresetId, juce::String(), nullptr);
        state.setProperty (presetManager->presetModifiedId, false, nullptr);
        rememberUsedFile ({});
    }

    refreshAndReportHeart();
    return true;
}

void ModernPresetSelectorWrapper::setupHeartClickHandler (FavoritesManager* list)
{
    if (list == nullptr || selector.menu == nullptr)
        return;

    selector.menu->favoritesManager = list;

    if (selector.menu->subMenu != nullptr)
        selector.menu->subMenu->onHeartClicked = [this] (const juce::File& file) { onHeartClicked (file); };
}

void ModernPresetSelectorWrapper::onHeartClicked (const juce::File& clicked)
{
    // Called from the sub-menu's own mouse event, which refills the sub-menu below: work on a copy.
    const auto file = clicked;
    auto* list = favourites();

    if (list == nullptr)
        return;

    // The row's heart showed a state; the click sets the opposite, whatever the file says now.
    const auto& rows = selector.menu != nullptr ? selector.menu->subMenu->getItems() : std::vector<PresetSubMenu::MenuItem> {};
    const auto row = std::find_if (rows.begin(), rows.end(), [&] (const PresetSubMenu::MenuItem& item) { return item.file == file; });
    const auto shown = row != rows.end() ? row->isFavorite : list->isFavorite (file);

    list->setFavorite (file, ! shown);

    // The toolbar's heart shows the current preset, which may be the one just clicked.
    refreshAndReportHeart();
    refreshOpenMenu();
}
