#pragma once
// Sound output through OpenAL Soft. The program adds one to the engine:
//
//   eng::Engine::get().addSystem(std::make_unique<eng::AudioSystem>(
//       headless ? eng::AudioSystem::Output::Null : eng::AudioSystem::Output::Device));
//
// Device: the default sound device. Null: OpenAL Soft's null back end (sets
// ALSOFT_DRIVERS=null unless the environment already chose a back end), for
// headless runs and CI. Loopback: no device at all; the mix is rendered into memory,
// one frame's real duration at the end of each frame, and by render() on demand,
// so tests can hear what played. When no device opens, the system falls back to a
// loopback mix that is thrown away, so a machine without a sound card runs silently.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/object.hpp"

namespace eng {

class AudioClip;
class AudioSource;

class AudioSystem : public System {
  public:
    enum class Output { Device, Null, Loopback };

    // `sampleRate` is the loopback mix's.
    explicit AudioSystem(Output output = Output::Device, int sampleRate = 44100);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system sources play through (the last one made that still exists).
    static AudioSystem* current();

    bool isOpen() const { return context_ != nullptr; }
    Output output() const { return output_; }  // what actually runs
    const std::string& deviceName() const { return deviceName_; }
    int sampleRate() const { return sampleRate_; }

    // Loopback only: mixes `frames` more frames, returned as interleaved stereo.
    std::vector<float> render(int frames);
    // Loopback only: keeps everything mixed from now on (by frames and by render()).
    void setCapture(bool on) { capture_ = on; }
    const std::vector<float>& captured() const { return captured_; }
    void clearCapture() { captured_.clear(); }

    void afterLateUpdate() override;
    void endFrame() override;

    // Used by AudioSource, AudioListener and AudioClip.
    void startVoice(AudioSource& owner, std::shared_ptr<AudioClip> clip, float volumeScale,
                    bool oneShot);
    void stopVoices(const AudioSource& owner, bool oneShotsToo);
    bool playing(const AudioSource& owner) const;
    void applyListenerVolume();
    void releaseBuffer(AudioClip& clip);

  private:
    struct Voice {
        unsigned source = 0;
        Ref<AudioSource> owner;
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1;
        bool oneShot = false;
        bool busy = false;
    };
    bool use() const;  // makes this system's context current; false when closed
    bool openDevice(bool nullBackEnd);
    bool openLoopback();
    void makeContext(std::vector<int> attributes);  // ends the list itself
    unsigned bufferFor(AudioClip& clip);
    void applyVoice(Voice& v, const AudioSource& s);
    void free(Voice& v);
    bool voicePlaying(const Voice& v) const;

    Output output_;
    int sampleRate_;
    std::string deviceName_;
    void* device_ = nullptr;
    void* context_ = nullptr;
    bool loopback_ = false;
    void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT
    double pendingFrames_ = 0;
    bool capture_ = false;
    std::vector<float> captured_;
    std::vector<Voice> voices_;
    std::vector<AudioClip*> buffered_;  // clips holding a buffer of this device
    unsigned generation_ = 0;
};

}  // namespace eng
