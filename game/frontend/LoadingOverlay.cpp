/*
 * Shows the panel and carries out one scene switch at a time. Open() starts it, update() copies an
 * asynchronous load's progress to the bar and label, and switching_ turns further requests away
 * meanwhile.
 */
#include "game/frontend/LoadingOverlay.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

ENG_REGISTER(LoadingOverlay)

void LoadingOverlay::describe(eng::TypeBuilder<LoadingOverlay>& t) {
    t.field("bar", &LoadingOverlay::bar).field("label", &LoadingOverlay::label);
}

void LoadingOverlay::Show() {
    gameObject().setActive(true);
    // Showing the panel during a switch must not throw the bar back to zero.
    if (!switching_) showProgress(0);
}

bool LoadingOverlay::Open(std::string_view scene, bool async) {
    if (switching_) return false;
    switching_ = true;
    gameObject().setActive(true);
    if (async) {
        load_ = eng::SceneManager::loadSceneAsync(scene);
        if (load_->failed) switching_ = false;  // an unknown scene: logged, the screen stays usable
        showProgress(load_->progress);
    } else {
        // The result of the direct load decides switching_, so a refused scene leaves the overlay
        // free for another try.
        switching_ = eng::SceneManager::loadScene(scene);
        showProgress(1);
    }
    return switching_;
}

void LoadingOverlay::update() {
    if (load_) showProgress(load_->progress);
}

void LoadingOverlay::showProgress(float p) {
    // Clamping keeps the label within 0 to 100; 0.456 reads as 46%.
    p = std::clamp(p, 0.0f, 1.0f);
    if (bar) bar->fillAmount = p;
    if (label)
        label->text = "LOADING " + std::to_string(static_cast<int>(std::lround(p * 100))) + "%";
}

LoadingOverlay* OverlayOf(const eng::Ref<eng::GameObject>& loading) {
    return loading ? loading->getComponent<LoadingOverlay>() : nullptr;
}
