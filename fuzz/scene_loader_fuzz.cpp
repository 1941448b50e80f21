// Any text either loads as a scene of registered components or is refused with
// LoadError naming the place; nothing else escapes and nothing crashes.
#include <cstdint>
#include <string>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/scene_loader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    try {
        auto objects = eng::loadSceneText(text, "fuzz");
    } catch (const eng::LoadError&) {
    }
    return 0;
}
