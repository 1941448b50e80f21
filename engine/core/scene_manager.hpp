#pragma once
// Scenes are files under assets/scenes/, switched by name; names match without
// regard to letter case ("Mainmenu" and "MainMenu" open the same scene).
//
// A synchronous switch completes at the end of the current frame. An asynchronous
// one completes at the end of a later frame; the current scene keeps running
// meanwhile. Objects marked to survive are kept; everything else is destroyed.
// A scene file that fails to load leaves the current scene as it was.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;

struct AsyncLoad {
    bool isDone = false;
    bool failed = false;
    float progress = 0;
};

class SceneManager {
  public:
    // Reads a scene file (relative to the assets folder) into objects off-world, or
    // throws with the reason. The scene file reader (engine/assets) installs itself.
    using Loader = std::function<std::vector<std::unique_ptr<GameObject>>(const std::string& file)>;
    static void setLoader(Loader loader);

    // `file` is relative to the assets folder.
    static void registerScene(const std::string& name, const std::string& file);
    // Registers every scenes/<Name>.json under the assets folder by its file name.
    static int registerAll();
    static bool hasScene(std::string_view name);
    static std::vector<std::string> sceneNames();

    // Requests a switch; false (and a log line) for an unknown name.
    static bool loadScene(std::string_view name);
    static std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    // Switches at once, outside the frame (program start, tests); fills `error` on failure.
    static bool loadNow(std::string_view name, std::string* error = nullptr);

    // Name of the scene in place, as registered.
    static const std::string& activeSceneName();

    // Called by the engine at the end of every frame.
    static void processPending();
};

}  // namespace eng
