#pragma once
// Scene names the screens switch to (eng::SceneManager::loadScene and
// loadSceneAsync). Names match without regard to letter case: "Mainmenu" and
// "MainMenu" open the same main-menu scene.
#include <string_view>

namespace SceneNames {
inline constexpr std::string_view Mainmenu = "Mainmenu";  // terms screen, mode screen, gun shop
inline constexpr std::string_view MainMenu = "MainMenu";  // pause dialog, outcome screen
inline constexpr std::string_view ModeSelection = "ModeSelection";
inline constexpr std::string_view LevelSelection = "LevelSelection";
inline constexpr std::string_view VehicleSelection = "VehicleSelection";  // gun shop
inline constexpr std::string_view GameplayScene = "GameplayScene";
inline constexpr std::string_view GameOver = "GameOver";
}  // namespace SceneNames
