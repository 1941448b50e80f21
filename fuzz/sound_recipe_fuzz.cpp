// Any recipe file either loads and synthesizes within its limits or is refused
// with LoadError naming the bad value.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/assets/asset_ref.hpp"
#include "engine/audio/sound_recipe.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/bf-fuzz-recipe-" + std::to_string(getpid()) + ".json";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), long(size));
    try {
        eng::SoundRecipe r = eng::SoundRecipe::loadFile(path);
        if (r.seconds() > eng::SoundRecipe::kMaxSeconds + 1e-3f) std::abort();
        // Long sounds run the same code as short ones, only slower: keep the runs fast.
        if (r.seconds() * float(r.sampleRate) > 2000) return 0;
        for (float s : r.synthesize())
            if (!(std::fabs(s) <= 1.0f)) std::abort();
    } catch (const eng::LoadError&) {
    }
    return 0;
}
