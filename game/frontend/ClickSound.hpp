#pragma once
// The press sound of the front-end screens: the clip, when set, once at full
// volume on the audio source of the screen's own object (none there: silent).
#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"

namespace eng {
class Component;
}

void PlayButtonSound(const eng::Component& screen, const eng::AssetRef<eng::AudioClip>& clip);
