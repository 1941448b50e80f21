#pragma once
// Keys of the stored settings (eng::Settings, integers; an absent key reads 0).
#include <string_view>

namespace SettingsKeys {
// 0 until the first-play tutorial reaches its shoot step, then 1.
inline constexpr std::string_view firstPlay = "firstPlay";
// Inverted: 1 means muted, 0 or absent means sound on.
inline constexpr std::string_view sound = "sound";
// Present: the next hunting or survival level opens with its cutscene; only
// whether the key exists matters.
inline constexpr std::string_view Cutscene = "Cutscene";
// 1: the player rated or sent feedback; no more rate-us panel.
inline constexpr std::string_view rateusdone = "rateusdone";
// 1: the player accepted the cross-promotion install offer.
inline constexpr std::string_view installSharkGame = "installSharkGame";
// 1: the player accepted the terms and privacy policy; the terms screen then
// only passes on to the main menu.
inline constexpr std::string_view termsAccepted = "termsAccepted";
// The graphics quality level the player chose on the main menu (absent: the
// default level).
inline constexpr std::string_view graphicsQuality = "graphicsQuality";
}  // namespace SettingsKeys
