/*
 * Plays a clip through the audio source looked up anew on the screen's object at each call.
 */
#include "game/frontend/ClickSound.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"

void PlayButtonSound(const eng::Component& screen, const eng::AssetRef<eng::AudioClip>& clip) {
    if (!clip) return;
    if (auto* source = screen.getComponent<eng::AudioSource>()) source->playOneShot(clip, 1);
}
