#pragma once
// Command-line options of the game binary.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool listScenes = false;
    std::string scene;               // first scene; the game's own first screen when empty
    int frames = -1;                 // stop after this many frames (-1: run until quit)
    float frameTime = 1.0f / 60.0f;  // headless fixed frame time
    unsigned seed = 1;
    std::string dataDir;
    std::string assetsDir;
    std::string drive;              // script file, or "-" for standard input
    bool window = false;            // the script plays in a window instead of headless
    std::vector<std::string> tool;  // a tool command, e.g. {"save", "show"} or {"check"}
    // The window and the picture.
    std::string screenshot;  // write the last frame to this PNG file (drawn offscreen)
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    int fps = -1;      // target frame rate; -1: the platform default
    int quality = -1;  // graphics quality level 0..5; -1: the default
    bool showFrameTime = false;
};

// Parses argv; on a wrong option returns nullopt and sets `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace app
