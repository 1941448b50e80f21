#pragma once
// The ears of the scene, usually on the camera. Positional sounds are heard from
// the most recently enabled listener that is still enabled and active; with none,
// from the world origin. The listener volume is process-wide: it scales every
// sound and holds across scene switches. Two mix volumes, also process-wide,
// scale the sources marked as music and all the others (effects) apart.
#include "engine/core/component.hpp"

namespace eng {

class AudioListener : public Component {
    ENG_COMPONENT(AudioListener)

    static void setVolume(float v);  // 0 mutes; values below 0 count as 0
    static float volume();
    static void setMusicVolume(float v);  // 0..1; outside that range it is held to it
    static float musicVolume();
    static void setEffectsVolume(float v);
    static float effectsVolume();
    static AudioListener* active();

    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng
