#pragma once
// A sound made from a short recipe instead of a recording, authored as an asset
// file ("sounds/Shot.json") and loaded as an AudioClip:
//
//   {"sampleRate": 22050, "volume": 0.9, "seed": 7,
//    "layers": [{"wave": "Noise", "duration": 0.35, "attack": 0.002, "decay": 0.3, "sustain": 0,
//                "lowpass": 3000},
//               {"wave": "Sine", "frequency": 120, "frequencyEnd": 40, "duration": 0.25,
//                "decay": 0.25, "sustain": 0, "gain": 0.8}]}
//
// Each layer is a waveform (Sine, Square, Saw, Triangle, or white Noise, which has no
// frequency) starting `start` seconds in and lasting `duration` seconds, its pitch
// gliding from `frequency` to `frequencyEnd` (0: no glide), shaped by an envelope
// (linear attack to full, decay to the `sustain` level, linear release to silence at
// the layer's end) and by one-pole low-pass and high-pass filters (cut-off in Hz; 0
// is off). Layers add up; a mix louder than full scale is scaled down, then `volume`
// applies. The same recipe and seed always give the same samples.
#include <string>
#include <vector>

#include "engine/core/type_registry.hpp"

namespace eng {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

}  // namespace eng

ENG_ENUM(eng::Waveform, "Sine", "Square", "Saw", "Triangle", "Noise")

namespace eng {

struct SoundLayer {
    ENG_RECORD(SoundLayer)
    Waveform wave = Waveform::Sine;
    float frequency = 440;
    float frequencyEnd = 0;
    float gain = 1;
    float start = 0;
    float duration = 0.2f;
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;
    float release = 0.02f;
    float lowpass = 0;
    float highpass = 0;
};

class SoundRecipe {
  public:
    ENG_RECORD(SoundRecipe)
    static constexpr float kMaxSeconds = 10;

    std::string name;
    int sampleRate = 22050;
    float volume = 1;
    int seed = 1;
    std::vector<SoundLayer> layers;

    // Throws LoadError naming the bad value.
    void validate() const;
    float seconds() const;
    int frames() const;                     // how many samples synthesize() gives
    std::vector<float> synthesize() const;  // mono samples in -1..1
    static SoundRecipe loadFile(const std::string& fullPath);
};

}  // namespace eng
