#pragma once
// A sound emitter on a scene object.
//
//   {"type": "AudioSource", "clip": "sounds/Engine.json", "volume": 0.8, "pitch": 1,
//    "spatialBlend": 1, "minDistance": 5, "maxDistance": 500, "loop": true, "playOnAwake": true}
//
// play() plays `clip` from its start (again, if it was playing); playOneShot() lays
// another clip over whatever plays, at `volume` times its own scale; stop() silences
// both. Changes to the fields are heard from the next frame on. `spatialBlend` goes
// from 0 (heard the same everywhere) to 1 (placed in the world: fades as
// minDistance / distance beyond `minDistance`, no further beyond `maxDistance`, and
// pans by direction from the listener). Sound runs on real time: time scale does
// not slow it; set `pitch` for that. `music` puts the source in the music mix
// (AudioListener::setMusicVolume); every other source is in the effects mix. Without a sound device
// the source still keeps time, so isPlaying() ends when the sound would have.
#include <memory>
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace eng {

class AudioSource : public Component {
    ENG_COMPONENT(AudioSource)
    AssetRef<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    bool music = false;  // mixed at the music volume instead of the effects volume

    void play();
    void stop();
    void playOneShot(const AssetRef<AudioClip>& c, float volumeScale = 1);
    void playOneShot(std::shared_ptr<AudioClip> c, float volumeScale = 1);
    bool isPlaying() const;

    void onEnable() override;
    void onDisable() override;

  private:
    // Without a sound device: real-time moments at which the sounds would end.
    float idleMainEnd_ = -1, idleShotsEnd_ = -1;
};

}  // namespace eng
