// layer_check SOURCE_DIR MODULE_DEPS_FILE LAYER...: prints every breach of the
// include rules (layer_rules.hpp) and exits 1 on any.
// layer_check --circle SOURCE_DIR: prints every circle among the game's
// components and exits 1 on any.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/layers/layer_rules.hpp"

namespace {

int circles(const char* root) {
    int found = 0;
    for (const auto& c : layers::gameCircles(root)) {
        std::printf("game/: include circle %s\n", c.path.c_str());
        ++found;
    }
    return found ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--circle") return circles(argv[2]);
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: layer_check SOURCE_DIR MODULE_DEPS_FILE LAYER...\n"
                     "       layer_check --circle SOURCE_DIR\n");
        return 2;
    }
    auto modules = layers::readModules(argv[2]);
    if (modules.empty()) {
        std::fprintf(stderr, "layer_check: no modules in %s\n", argv[2]);
        return 2;
    }
    std::vector<std::string> order(argv + 3, argv + argc);
    auto faults = layers::check(argv[1], modules, order);
    for (const auto& f : faults) std::printf("%s\n", f.c_str());
    return faults.empty() ? 0 : 1;
}
