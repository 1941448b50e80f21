#include "game/level/TimerScript.hpp"

#include "engine/core/time.hpp"
#include "engine/ui/text.hpp"
#include "game/level/GamePlay.hpp"
#include "game/level/LevelHelpers.hpp"

ENG_REGISTER(TimerScript)

void TimerScript::describe(eng::TypeBuilder<TimerScript>& t) {
    t.field("timerText", &TimerScript::timerText)
        .field("timer", &TimerScript::timer)
        .field("next", &TimerScript::next)
        .field("running", &TimerScript::running)
        .op("RunTimer", &TimerScript::RunTimer)
        .op("StopTimer", &TimerScript::StopTimer);
}

void TimerScript::update() {
    if (!running) return;
    // `next` may lie in the past after a start or a resume: that frame counts
    // one second at once.
    float now = eng::Time::time();
    if (now > next) {
        timer += 1;
        next = now + 1;
    }
    if (timerText) timerText->text = level::timeSpan(timer);
}

void TimerScript::RunTimer() { running = true; }

void TimerScript::StopTimer() {
    running = false;
    std::string shown = timerText ? timerText->text : level::timeSpan(timer);
    if (GamePlay* gp = GamePlay::instance.get()) gp->TimerStopped(static_cast<float>(timer), shown);
}
