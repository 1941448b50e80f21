// layer_check SOURCE_DIR MODULE_DEPS_FILE LAYER...: prints every breach of the
// include rules (layer_rules.hpp) and exits 1 on any.
// layer_check --circle SOURCE_DIR: prints a circle among the game's components and
// exits 1, or exits 0 when there is none.
#include <cstdio>
#include <string>

#include "tests/layers/layer_rules.hpp"

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--circle") {
        std::string circle = layers::gameCircle(argv[2]);
        if (circle.empty()) return 0;
        std::printf("game/: include circle %s\n", circle.c_str());
        return 1;
    }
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
