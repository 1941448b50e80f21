#pragma once
// Small pieces every front-end screen uses: the press sound, and showing or
// hiding the optional parts a scene may or may not give a screen.
#include <string>

#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/object.hpp"

namespace eng {
class Component;
class GameObject;
namespace ui {
class Text;
}
}  // namespace eng

// The clip, when set, once at full volume on the audio source of the screen's
// own object (none there: silent).
void PlayButtonSound(const eng::Component& screen, const eng::AssetRef<eng::AudioClip>& clip);

// Each does nothing for a part the scene leaves unset.
void show(const eng::Ref<eng::GameObject>& part, bool on);
bool shown(const eng::Ref<eng::GameObject>& part);
void setText(const eng::Ref<eng::ui::Text>& part, std::string text);

// The record's unlocked campaign levels (1 without a record).
int levelsUnlocked();
// The first-play tutorial has not reached its shoot step yet ("firstPlay" 0).
bool firstPlay();
