#include "game/level/TimerScript.hpp"

#include "engine/core/time.hpp"
#include "engine/ui/text.hpp"
#include "game/level/LevelCalls.hpp"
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

// Bullet time hides the head-up display, and this panel with it, while the
// game goes on: the seconds of play meanwhile are counted when it comes back.
void TimerScript::onDisable() { hiddenWhileRunning_ = running; }

void TimerScript::onEnable() { catchUp(); }

// The seconds that passed while the panel was hidden and the timer ran.
void TimerScript::catchUp() {
    if (hiddenWhileRunning_ && running) {
        int was = timer;
        float now = eng::Time::time();
        while (now > next) {
            timer += 1;
            next += 1;
        }
        if (timer != was && timerText) timerText->text = level::timeSpan(timer);
    }
    hiddenWhileRunning_ = false;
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
    // A bullet-camera shot that ends a wave hides the panel, and the wave's
    // end stops the timer before it shows again: its seconds still count.
    catchUp();
    running = false;
    std::string shown = timerText ? timerText->text : level::timeSpan(timer);
    if (LevelCalls* calls = LevelCalls::current())
        calls->TimerStopped(static_cast<float>(timer), shown);
}
