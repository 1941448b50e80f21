/*
 * Ties application events to saving: the listener that install registers asks MaySoonEnd about
 * each event and calls SaveNow when the answer is true.
 */
#include "game/data/RecordKeeper.hpp"

#include <exception>
#include <string>

#include "engine/platform/log.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SingltonClass.hpp"

bool RecordKeeper::MaySoonEnd(eng::AppEvent e) {
    switch (e) {
        case eng::AppEvent::FocusLost:
        case eng::AppEvent::EnteringBackground:
        case eng::AppEvent::LowMemory:
        case eng::AppEvent::Terminating:
            return true;
        case eng::AppEvent::FocusGained:
        case eng::AppEvent::EnteredForeground:
            return false;
    }
    return false;
}

bool RecordKeeper::SaveNow() {
    if (!SingltonClass::Instance) return false;
    try {
        SaveLoadManager::SaveData(SingltonClass::Instance->data);
        return true;
    } catch (const std::exception& e) {
        // Caught here so that a failed save does not throw into the code delivering the event.
        eng::logError(std::string("The record could not be saved: ") + e.what());
        return false;
    }
}

eng::AppEvents::Subscription RecordKeeper::install() {
    return eng::AppEvents::listen([](eng::AppEvent e) {
        // The result can be dropped: a failed save is already logged, and without a SingltonClass
        // instance there is nothing to save.
        if (MaySoonEnd(e)) SaveNow();
    });
}
