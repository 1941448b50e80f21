#pragma once
// The survival level timer: counts whole seconds of play while running and
// shows them as "hh:mm:ss". It pauses with the game (time scale 0) and while
// stopped between waves, and is never reset during a level.
#include <string>

#include "engine/core/component.hpp"

namespace eng::ui {
class Text;
}

class TimerScript : public eng::Component {
    ENG_COMPONENT(TimerScript)

    eng::Ref<eng::ui::Text> timerText;
    int timer = 0;      // whole seconds counted
    float next = 1.0f;  // game time at which the next second is counted
    bool running = false;

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void RunTimer();
    // Stops counting and reports the count to the level controller.
    void StopTimer();

  private:
    void catchUp();
    bool hiddenWhileRunning_ = false;
};
