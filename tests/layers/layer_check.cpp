// layer_check SOURCE_DIR MODULE_DEPS_FILE LAYER...: prints every breach of the
// include rules (layer_rules.hpp) and exits 1 on any.
// layer_check --circle SOURCE_DIR [--known A,B,...]: prints every circle among the
// game's components and exits 1 on any, except one whose members are exactly a
// known group (a pair of parts that call each other by design, named in the test).
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "tests/layers/layer_rules.hpp"

namespace {

int circles(const char* root, const std::set<std::string>& known) {
    int found = 0;
    for (const auto& c : layers::gameCircles(root)) {
        if (c.members == known) continue;
        std::printf("game/: include circle %s\n", c.path.c_str());
        ++found;
    }
    return found ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 5) && std::string(argv[1]) == "--circle") {
        std::set<std::string> known;
        if (argc == 5 && std::string(argv[3]) == "--known") {
            std::stringstream list(argv[4]);
            for (std::string item; std::getline(list, item, ',');) known.insert(item);
        }
        return circles(argv[2], known);
    }
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: layer_check SOURCE_DIR MODULE_DEPS_FILE LAYER...\n"
                     "       layer_check --circle SOURCE_DIR [--known A,B,...]\n");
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
