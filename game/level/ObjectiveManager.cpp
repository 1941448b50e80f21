/*
 * Runs the hunting objectives from a fixed table and judges each reported kill against the current
 * one. Starting up sizes the lanes and generates the first objective. A kill then lowers its
 * lane's counter, and once no lane has kills left the next objective is generated. A completed
 * objective or a miss also starts a delayed routine that reports the result through LevelCalls.
 */
#include "game/level/ObjectiveManager.hpp"

#include "engine/platform/log.hpp"
#include "game/level/LevelCalls.hpp"
#include "game/level/LevelHelpers.hpp"
#include "game/services/AdsManager.hpp"

ENG_REGISTER(ObjectiveManager)

eng::Ref<ObjectiveManager> ObjectiveManager::instance;

void ObjectiveManager::describe(eng::TypeBuilder<ObjectiveManager>& t) {
    t.field("targetsCount", &ObjectiveManager::targetsCount)
        .field("count", &ObjectiveManager::count)
        .field("targetNames", &ObjectiveManager::targetNames)
        .field("targetImages", &ObjectiveManager::targetImages)
        .field("targetSprites", &ObjectiveManager::targetSprites)
        .field("targetsInLine", &ObjectiveManager::targetsInLine)
        .op("GenerateObjective", &ObjectiveManager::GenerateObjective)
        .op("ObjectiveTargetKilled", &ObjectiveManager::ObjectiveTargetKilled)
        .op("HuntingTargetComplete", &ObjectiveManager::HuntingTargetComplete)
        .op("HuntingTargetMissed", &ObjectiveManager::HuntingTargetMissed);
}

void ObjectiveManager::start() {
    instance = this;
    targetsCount.assign(kTable.size(), {});
    for (size_t r = 0; r < kTable.size(); ++r)
        targetsCount[r].assign(kTable[r].begin(), kTable[r].end());
    // The lanes must exist before GenerateObjective runs, since showLane indexes targetsInLine
    // without checking its size.
    targetsInLine.assign(kLanes, TargetsInLane{});
    if (targetNames.size() != kLanes || targetImages.size() != kLanes)
        eng::logContent(*this, "the hunting objectives need exactly 3 creature names and 3 icons");
    for (size_t i = 0; i < targetSprites.size() && i < targetImages.size(); ++i)
        level::setPicture(targetImages[i].get(), targetSprites[i]);
    GenerateObjective();
    level::logEvent("HuntingMode");
}

void ObjectiveManager::showLane(size_t lane) {
    if (lane < targetImages.size())
        level::setText(targetImages[lane].get(), std::to_string(targetsInLine[lane].amount));
}

void ObjectiveManager::GenerateObjective() {
    // The count is the row to load now and is raised afterwards. Loading row 14 leaves it at 15,
    // which the next call turns back to 0, so the first objective follows the fifteenth.
    if (count > kObjectives - 1 || count < 0) count = 0;
    if (targetsInLine.size() < kLanes) targetsInLine.resize(kLanes);
    const auto& row = kTable[static_cast<size_t>(count)];
    // Icons from the previous objective are hidden first, so only lanes that ask for at least one
    // kill show up again. Row {2, 0, 1} shows the first and third icons.
    for (auto& icon : targetImages) level::setActive(icon, false);
    for (size_t j = 0; j < targetNames.size() && j < kLanes; ++j) {
        targetsInLine[j].targetName = targetNames[j];
        targetsInLine[j].amount = 0;
        showLane(j);
        if (row[j] >= 1 && j < targetImages.size()) level::setActive(targetImages[j], true);
    }
    for (size_t j = 0; j < kLanes; ++j) {
        targetsInLine[j].amount = row[j];
        showLane(j);
    }
    count += 1;
    level::logEvent("Hunting_DinoTarget_" + std::to_string(count));
}

namespace {
// The objective icons sit on the head-up canvas, which bullet time hides while
// the lethal bullet flies and kills; a routine of this object would then not
// start, or end half-way. The level controller is never hidden.
eng::Component& panelRunner(ObjectiveManager& self) {
    if (LevelCalls* calls = LevelCalls::current()) return calls->routineHost();
    return self;
}
}  // namespace

void ObjectiveManager::ObjectiveTargetKilled(eng::GameObject& obj) {
    bool counted = false;
    for (size_t i = 0; i < targetNames.size() && i < targetsInLine.size(); ++i) {
        // A kind whose counter has reached 0 no longer matches. With {2, 0, 1}, a third kill of
        // the first kind is a miss even though the third lane is still open. A miss leaves the
        // counters unchanged.
        if (obj.name != targetNames[i] || targetsInLine[i].amount <= 0) continue;
        targetsInLine[i].amount -= 1;
        showLane(i);
        counted = true;
    }
    if (!counted) {
        panelRunner(*this).startRoutine(HuntingTargetMissed());
        return;
    }
    for (const TargetsInLane& lane : targetsInLine)
        if (lane.amount > 0) return;
    // The next objective is in place before the result panel's delay begins, so kills made during
    // those seconds count towards the new objective.
    GenerateObjective();
    panelRunner(*this).startRoutine(HuntingTargetComplete());
}

eng::Routine ObjectiveManager::HuntingTargetComplete() {
    co_await eng::WaitForSeconds{3};
    if (AdsManager* a = AdsManager::instance.get()) {
        a->HideSmallBanner();
        a->ShowLargeBanner();
        a->ShowInterstitial();
    }
    // The controller is looked up after the wait, not before it, because the level may have ended
    // in the meantime.
    if (LevelCalls* calls = LevelCalls::current()) calls->ShowHuntingResult(true);
}

eng::Routine ObjectiveManager::HuntingTargetMissed() {
    co_await eng::WaitForSeconds{3};
    if (AdsManager* a = AdsManager::instance.get()) {
        a->HideSmallBanner();
        a->ShowLargeBanner();
    }
    if (LevelCalls* calls = LevelCalls::current()) calls->ShowHuntingResult(false);
}
