#pragma once
// Values one screen hands to the next. The screens that set them end with
// their scene, but the game keeps reading the values afterwards, so they live
// here, process-wide, from the moment they are set until they are set again
// or the process ends. Nothing clears them.
//
// The screen classes expose them under their own names:
//   ModeSelection.instance.modeType      -> RunValues::modeType
//   LevelSelection.instance.CurrentLevel -> RunValues::CurrentLevel
//   GameOver.leveldone / levelfail / Score -> RunValues::leveldone / levelfail / Score
//   GamePlay.instance.failMessage        -> RunValues::failMessage
#include <string>

#include "engine/core/type_registry.hpp"

enum class ModeType { Survival = 0, Hunter = 1, Campaign = 2 };
ENG_ENUM(ModeType, "Survival", "Hunter", "Campaign")

// What a campaign level's shots achieved, taken when its last target fell.
struct LevelResult {
    int targets = 0;
    int headShots = 0;
    float longestShot = 0;  // units (metres)
};

struct RunValues {
    // Chosen mode; every newly created mode screen first sets Campaign.
    static inline ModeType modeType = ModeType::Campaign;
    // Current campaign level, counted from 1.
    static inline int CurrentLevel = 1;
    // Outcome hand-over from the level to the outcome screen.
    static inline bool leveldone = false;
    static inline bool levelfail = false;
    static inline int Score = 0;
    // What the level's shots achieved, for the outcome screen's breakdown.
    static inline LevelResult levelResult;
    // Failure message shown on the outcome screen.
    static inline std::string failMessage;
    // The level was chosen on the level screen or reached by Next level, so its
    // opening camera sequence plays; a replay shows none. Taken by the level's start.
    static inline bool showOpening = false;
};
