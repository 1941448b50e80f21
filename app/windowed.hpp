#pragma once
// The windowed game and the renderers of headless runs.
#include <functional>

#include "app/options.hpp"

namespace app {

// Opens the window and plays `scene` (the game's first screen when empty) until the
// game quits, the window closes or --frames have run; with --drive, plays the script
// instead. Returns the exit status.
int runWindowed(const Options& o, const char* firstScene);

// Runs the --drive script (after loading --scene, when given) at the fixed frame
// time, calling `afterFrame` after each frame. Returns the exit status.
int runScript(const Options& o, std::function<void()> afterFrame);

// Before a headless run: adds its renderer (the picture renderer for --screenshot,
// drawing offscreen; else the null renderer) and keeps links from starting the
// desktop's opener. False, with a message on stderr, when no picture can be drawn.
bool prepareHeadless(const Options& o);
// After a headless run: writes the --screenshot picture. Returns the exit status.
int finishHeadless(const Options& o, int status);

}  // namespace app
