/*
 * Runs the level screen from three numbers: the levels the record unlocks, the level files found
 * on disk and the buttons in the scene. start() counts the files, and the smallest of the three
 * then bounds what PlayLevel and PlayGame accept. The choice travels in RunValues::CurrentLevel,
 * which select() writes and PlayGame reads back before loading the gameplay scene. PlayGame and
 * back share leaving_, so the first way out wins and later presses do nothing.
 */
#include "game/frontend/LevelSelection.hpp"

#include <algorithm>
#include <array>
#include <filesystem>

#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "engine/platform/settings.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/data/RunValues.hpp"
#include "game/data/SceneNames.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/data/SingltonClass.hpp"
#include "game/frontend/LoadingOverlay.hpp"
#include "game/frontend/ScreenHelpers.hpp"
#include "game/services/AdsManager.hpp"

ENG_REGISTER(LevelSelection)

void LevelSelection::describe(eng::TypeBuilder<LevelSelection>& t) {
    t.field("levels", &LevelSelection::levels)
        .field("levelImage", &LevelSelection::levelImage)
        .field("levelSprites", &LevelSelection::levelSprites)
        .field("activeInnerImage", &LevelSelection::activeInnerImage)
        .field("levelIndex", &LevelSelection::levelIndex)
        .field("levelTitle", &LevelSelection::levelTitle)
        .field("Loading", &LevelSelection::Loading)
        .field("buttonSound", &LevelSelection::buttonSound)
        .field("levelClickPanel", &LevelSelection::levelClickPanel)
        .field("selectClickPanel", &LevelSelection::selectClickPanel)
        .op("PlayLevel", &LevelSelection::PlayLevel)
        .op("OnlyForTutorialFirstLevel", &LevelSelection::OnlyForTutorialFirstLevel)
        .op("PlayGame", &LevelSelection::PlayGame)
        .op("back", &LevelSelection::back);
}

namespace {
void showChild(eng::ui::Button& b, std::string_view name, bool on) {
    if (eng::Transform* c = b.transform().find(name)) c->gameObject().setActive(on);
}
}  // namespace

// The table is indexed by n - 1 and holds positions in levelSprites: level 6 reads entry 5, which
// is 2, the third sprite. The range test must come first, since the array access itself is
// unchecked.
int LevelSelection::PreviewOf(int n) {
    static constexpr std::array<int, 30> kPreview = {0, 1, 0, 0, 1, 2, 1, 2, 2, 3,  //
                                                     4, 4, 4, 4, 1, 1, 3, 3, 2, 2,  //
                                                     4, 4, 0, 0, 1, 2, 1, 2, 2, 3};
    if (n < 1 || n > static_cast<int>(kPreview.size())) return -1;
    return kPreview[static_cast<size_t>(n - 1)];
}

// With 12 levels unlocked, 10 made and 30 buttons the result is 10. The lower clamp turns a
// negative count in the record into 0, meaning nothing can be played. Before start() has counted
// the files this is also 0.
int LevelSelection::highestPlayable() const {
    int n = std::min({levelsUnlocked(), playableLevels, static_cast<int>(levels.size())});
    return std::max(n, 0);
}

// Probes one file at a time, so Level1, Level2 and Level4 without Level3 count as 2.
int LevelSelection::CountMadeLevels() {
    int n = 0;
    while (std::filesystem::exists(
        eng::paths::asset("levels/Level" + std::to_string(n + 1) + ".json")))
        ++n;
    return n;
}

void LevelSelection::start() {
    playableLevels = CountMadeLevels();
    int unlocked = levelsUnlocked();
    // Extra unlocked levels are merely logged, because highestPlayable() already limits the choice
    // to the buttons that exist.
    if (unlocked > static_cast<int>(levels.size()))
        eng::logWarning("LevelSelection: the record unlocks " + std::to_string(unlocked) +
                        " levels, the screen has " + std::to_string(levels.size()));
    int top = highestPlayable();
    for (size_t i = 0; i < levels.size(); ++i) {
        // An empty entry is skipped but keeps its number: the level comes from the position in the
        // list.
        if (!levels[i]) continue;
        int n = static_cast<int>(i) + 1;
        bool made = n <= playableLevels;
        levels[i]->interactable = n <= top;
        // The two signs exclude each other: a level that is not made shows "Soon" even when it is
        // also locked.
        showChild(*levels[i], "Lock", made && n > unlocked);
        showChild(*levels[i], "Soon", !made);
    }
    // levelIndex counts from 0, levels from 1. When nothing can be played it stays 0 and no level
    // is selected, so CurrentLevel keeps whatever value it had.
    levelIndex = std::max(top - 1, 0);
    if (top > 0) select(levelIndex + 1);  // quietly: the screen opening is no press
    show(levelClickPanel, firstPlay());
}

void LevelSelection::update() {
    if (eng::Input::getKeyDown(eng::Key::Escape)) back();
}

void LevelSelection::PlayLevel(int n) {
    // select() indexes the button list without a check of its own, so the number has to be bounded
    // here.
    if (n < 1 || n > highestPlayable()) return;
    select(n);
    PlayButtonSound(*this, buttonSound);
}

// Needs n between 1 and levels.size(). The old highlight is hidden before activeInnerImage moves
// to the new button; in the other order the previous button would stay lit.
void LevelSelection::select(int n) {
    RunValues::CurrentLevel = n;
    show(activeInnerImage, false);
    eng::ui::Button* b = levels[static_cast<size_t>(n - 1)].get();
    if (b && b->transform().childCount() > 0) {
        activeInnerImage = &b->transform().child(0)->gameObject();
        activeInnerImage->setActive(true);
    }
    int p = PreviewOf(n);
    // A level without a preview, or with one past the end of levelSprites, leaves the current
    // picture in place.
    if (levelImage && p >= 0 && p < static_cast<int>(levelSprites.size()))
        levelImage->sprite = levelSprites[static_cast<size_t>(p)];
    if (levelTitle) levelTitle->text = "LEVEL " + std::to_string(n);
}

void LevelSelection::OnlyForTutorialFirstLevel() {
    if (!firstPlay()) return;
    show(levelClickPanel, false);
    show(selectClickPanel, true);
}

void LevelSelection::PlayGame() {
    int n = RunValues::CurrentLevel;
    // CurrentLevel is shared run state and may predate this screen, so its range is tested again
    // before anything is loaded.
    if (leaving_ || n < 1 || n > highestPlayable()) return;
    leaving_ = true;
    if (AdsManager::instance) AdsManager::instance->HideLargeBanner();
    PlayButtonSound(*this, buttonSound);
    RunValues::showOpening = true;
    if (LoadingOverlay* o = OverlayOf(Loading))
        o->Open(SceneNames::GameplayScene, false);
    else
        eng::SceneManager::loadScene(SceneNames::GameplayScene);
}

void LevelSelection::back() {
    if (leaving_) return;
    leaving_ = true;
    PlayButtonSound(*this, buttonSound);
    if (LoadingOverlay* o = OverlayOf(Loading))
        o->Open(SceneNames::ModeSelection);
    else
        eng::SceneManager::loadSceneAsync(SceneNames::ModeSelection);
}
