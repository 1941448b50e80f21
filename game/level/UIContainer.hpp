#pragma once
// The level's head-up objects that the level controller shows and hides.
#include "engine/core/game_object.hpp"

struct UIContainer {
    ENG_RECORD(UIContainer)
    eng::Ref<eng::GameObject> timerPanel;  // carries the level timer
    eng::Ref<eng::GameObject> killCountPanel;
    eng::Ref<eng::GameObject> wavesPanel;  // its text: the wave banner and notifications
    eng::Ref<eng::GameObject> survivalRecordPanel;
    eng::Ref<eng::GameObject> survivalWaveCompletePanel;
    eng::Ref<eng::GameObject> huntingTargetCompletePanel;
    eng::Ref<eng::GameObject> huntingTargetMissedPanel;
    // The missed panel's two reasons: a kill outside the objective, or the hunter's death.
    eng::Ref<eng::GameObject> huntingWrongKillReason;
    eng::Ref<eng::GameObject> huntingDeathReason;
    eng::Ref<eng::GameObject> yourSurvivalTimeText;
    eng::Ref<eng::GameObject> survivalRecordText;
    eng::Ref<eng::GameObject> huntingRecordText;
    eng::Ref<eng::GameObject> alarmUI;        // its text: the alarm message
    eng::Ref<eng::GameObject> gotScorePopUp;  // its text: the score of a shot
    eng::Ref<eng::GameObject> skipBtn;        // skips the cutscene
    // First-play hints.
    eng::Ref<eng::GameObject> swipePanel;
    eng::Ref<eng::GameObject> sliderPanel;
    eng::Ref<eng::GameObject> shootPanel;
};
