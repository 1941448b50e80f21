#pragma once
// Runs the player's input at the start of every frame: polls the platform's events
// when SDL video is up (the window, the keyboard, the mouse, fingers, gamepads),
// takes what was injected (headless runs, tests, the automation driver), lets the UI
// route pointers to its controls, and latches every key, button and axis for the
// frame. A quit request closes the game; a resized window resizes the Screen.
//
// Add it before the other systems:
//   Engine::get().addSystem(std::make_unique<eng::InputSystem>());
#include "engine/core/engine.hpp"

namespace eng {

class InputSystem : public System {
  public:
    InputSystem();
    ~InputSystem() override;
    void beginFrame() override { processFrame(); }

    // Runs this frame's input once; later calls in the same frame do nothing. The UI
    // calls it too, so input is in place whatever order the systems were added in.
    static void processFrame();
};

}  // namespace eng
