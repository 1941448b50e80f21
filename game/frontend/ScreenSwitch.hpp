#pragma once
// Opens another screen from a button: {"target": "Canvas:ScreenSwitch", "op": "Open",
// "arg": "GameplayScene"}. Used by the screens that are still placeholders.
#include <string>

#include "engine/core/component.hpp"

class ScreenSwitch : public eng::Component {
    ENG_COMPONENT(ScreenSwitch)
    void Open(std::string scene);
};
