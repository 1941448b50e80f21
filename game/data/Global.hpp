#pragma once
// Process-wide flags and the store links. A mine an "Enemy" walks into sets
// isGameOver (generated walkers stop); each level controller clears it again
// when its level loads.
//
// The package identifier, the store hosts and the more-apps link are settings
// of the game settings file assets/settings/game.json, read on first use:
//   {"appPackage": "...",
//    "storeHosts": {"GOOGLE_PLAY": "...", "APP_STORE": "...", "AMAZON": "...",
//                   "SAMSUNG": "...", "other": "..."},
//    "moreAppsLink": "...",
//    "adUnits": {"smallBanner": "...", "largeBanner": "...", "interstitial": "...",
//                "rewarded": "..."},
//    "testAdUnits": {"banner": "...", "interstitial": "...", "rewarded": "..."},
//    "feedbackAddress": "..."}
// (the last three may be left out: their texts are then empty)
// A missing or broken file is reported in the log once and gives empty texts.
#include <string>
#include <string_view>

#include "engine/core/type_registry.hpp"

enum class MARKEET { GOOGLE_PLAY = 0, APP_STORE = 1, AMAZON = 2, SAMSUNG = 3 };
ENG_ENUM(MARKEET, "GOOGLE_PLAY", "APP_STORE", "AMAZON", "SAMSUNG")

class Global {
  public:
    static inline MARKEET currentMarkeet = MARKEET::GOOGLE_PLAY;
    static inline bool isPause = false;
    static inline bool isGameOver = false;  // a mine went off in this level
    static inline bool isSuccess = false;
    static inline bool genObjs = true;
    static inline bool isActionCam = false;

    // This game's store page for currentMarkeet.
    static std::string MarkeetLink();
    // The game's package identifier.
    static std::string appPackage();
    // The maker's other apps: a fixed page for GOOGLE_PLAY, else MarkeetLink.
    static std::string MoreappsLink();

    // Advertising unit identifiers by name ("smallBanner", ...; test ones: "banner",
    // "interstitial", "rewarded"), and the mailbox that players' feedback goes to.
    static std::string AdUnit(std::string_view name);
    static std::string TestAdUnit(std::string_view name);
    static std::string FeedbackAddress();

    // Where the settings come from, under the assets folder.
    static constexpr const char* kSettingsFile = "settings/game.json";
    // Forgets the settings read so far (tests, another assets folder).
    static void ReloadSettings();
};
