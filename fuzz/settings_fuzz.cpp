// Any stored-settings file is either read as 32-bit integers by key or set aside
// as damaged; nothing else happens to it.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/paths.hpp"
#include "engine/platform/settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir = "/tmp/bf-fuzz-settings-" + std::to_string(getpid());
    static bool once = [] {
        fs::create_directories(dir);
        eng::paths::setDataDirectory(dir.string());
        return true;
    }();
    (void)once;
    // Set-aside copies would pile up and slow every later run.
    for (auto& e : fs::directory_iterator(dir)) fs::remove(e.path());
    std::ofstream(dir / "settings.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), long(size));
    eng::Settings::reload();
    for (const std::string& k : eng::Settings::keys())
        if (!eng::Settings::hasKey(k)) std::abort();
    return 0;
}
