#pragma once
// Holds the progress record of the running game. The first instance survives
// every scene switch and is SingltonClass::Instance; every Part reads and
// changes progress through SingltonClass::Instance->data.
//
// On creation, every instance (a later duplicate too) builds a default record,
// writes it when there is no save file yet, and replaces it with the saved
// record. A duplicate appears when its scene opens again: it leaves Instance
// and its data untouched, does not survive, and ends with its scene.
#include "engine/core/component.hpp"
#include "game/data/GameData.hpp"

class SingltonClass : public eng::Component {
    ENG_COMPONENT(SingltonClass)

    static eng::Ref<SingltonClass> Instance;  // empty until the first one is created
    GameData data;

    void awake() override;
};
