/*
 * Fills the briefing panel according to the current mode and starts the level once the panel is
 * confirmed. Campaign text comes from a routine that looks up the story by level number, while the
 * other two modes set a fixed sentence at once. Confirming restores the time scale, hands control
 * to GamePlay and destroys the panel.
 */
#include "game/level/MissionTextTyping.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/settings.hpp"
#include "engine/ui/text.hpp"
#include "game/data/RunValues.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/level/GamePlay.hpp"

ENG_REGISTER(MissionTextTyping)

void MissionTextTyping::describe(eng::TypeBuilder<MissionTextTyping>& t) {
    t.field("txt", &MissionTextTyping::txt)
        .field("story", &MissionTextTyping::story)
        .field("arrowForObjective", &MissionTextTyping::arrowForObjective)
        .op("PlayText", &MissionTextTyping::PlayText)
        .op("ok", &MissionTextTyping::ok);
}

void MissionTextTyping::awake() {
    switch (RunValues::modeType) {
        case ModeType::Campaign:
            startRoutine(PlayText());
            break;
        case ModeType::Hunter:
            if (txt)
                txt->text = "Hunt all the dinosaurs shown in the <color=blue>objectives</color>";
            break;
        case ModeType::Survival:
            if (txt)
                txt->text =
                    "Try to survive from the attacking dinosaurs for the longest time possible";
            break;
    }
}

void MissionTextTyping::start() {
    if (eng::Settings::getInt(SettingsKeys::firstPlay) == 0 && arrowForObjective)
        arrowForObjective->setActive(true);
}

eng::Routine MissionTextTyping::PlayText() {
    co_await eng::NextFrame{};
    // Levels count from 1 and entries from 0, so level 4 reads story[3]. Level 0, or a level past
    // the end of the list, is logged and leaves the text as it was.
    int i = RunValues::CurrentLevel - 1;
    if (i < 0 || i >= static_cast<int>(story.size())) {
        eng::logContent(
            *this, "no briefing for campaign level " + std::to_string(RunValues::CurrentLevel));
        co_return;
    }
    // The whole story appears in this one step, after what the text already held.
    if (txt)
        for (char c : story[static_cast<size_t>(i)]) txt->text += c;
}

// Normal time and the cleared pause flag are in place before StartLevel runs. Without a GamePlay
// instance the panel still goes and time still runs.
void MissionTextTyping::ok() {
    eng::Time::setTimeScale(1);
    if (GamePlay* gp = GamePlay::instance.get()) {
        gp->IsPause = false;
        gp->StartLevel();
    }
    eng::destroy(gameObject());
}
