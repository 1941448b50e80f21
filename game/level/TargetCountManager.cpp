/*
 * Fills the icon slots in the order of the SetTarget calls, with count serving both as the number
 * placed and as the index of the next free slot; UpdateTarget later rewrites a slot's number by
 * that zero-based index.
 */
#include "game/level/TargetCountManager.hpp"

#include "engine/platform/log.hpp"
#include "game/level/LevelHelpers.hpp"

ENG_REGISTER(TargetCountManager)

void TargetCountManager::describe(eng::TypeBuilder<TargetCountManager>& t) {
    t.field("targetImages", &TargetCountManager::targetImages)
        .field("count", &TargetCountManager::count);
}

void TargetCountManager::SetTarget(const eng::AssetRef<eng::Image>& image, int n) {
    if (count >= kMaxTargets) {
        eng::logInfo("<color=red> Max 3 targets are allowed </color>");
        return;
    }
    if (count >= static_cast<int>(targetImages.size())) {
        eng::logContent(*this, "no icon for target kind " + std::to_string(count + 1));
        return;
    }
    eng::GameObject* icon = targetImages[static_cast<size_t>(count)].get();
    if (icon) {
        level::setPicture(icon, image);
        level::setText(icon, std::to_string(n));
        icon->setActive(true);
    }
    // The slot is used up even when its reference is empty, so an index passed to UpdateTarget
    // still matches the order of the SetTarget calls.
    count += 1;
}

void TargetCountManager::UpdateTarget(int index, int n) {
    if (index < 0 || index >= kMaxTargets || index >= static_cast<int>(targetImages.size())) return;
    level::setText(targetImages[static_cast<size_t>(index)].get(), std::to_string(n));
}
