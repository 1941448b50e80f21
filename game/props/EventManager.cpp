/*
 * Publishes the component through the static instance in awake(); if several wake, the last one
 * holds it.
 */
#include "game/props/EventManager.hpp"

ENG_REGISTER(EventManager)

eng::Ref<EventManager> EventManager::instance;

void EventManager::describe(eng::TypeBuilder<EventManager>& t) {
    t.field("CivilianKilled", &EventManager::CivilianKilled);
}

void EventManager::awake() { instance = this; }
