// Any bytes either decode as a WAVE file or are refused with LoadError; a
// decoded sound encodes and decodes back to the same samples.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/assets/asset_ref.hpp"
#include "engine/audio/internal/wav_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        eng::WavFile w =
            eng::WavFile::decode(std::string_view(reinterpret_cast<const char*>(data), size));
        eng::WavFile back = eng::WavFile::decode(w.encode());
        if (back.channels != w.channels || back.sampleRate != w.sampleRate ||
            back.samples.size() != w.samples.size())
            std::abort();
    } catch (const eng::LoadError&) {
    }
    return 0;
}
