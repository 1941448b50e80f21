// layer_check SOURCE_DIR MODULE_DEPS_FILE LAYER...: prints every breach of the
// include rules (layer_rules.hpp) and exits 1 on any.
// layer_check --circle SOURCE_DIR [KNOWN_FILE]: prints every circle among the
// game's components and exits 1 on any, except one whose members are exactly a
// group of KNOWN_FILE (one group a line, members separated by blanks, "#" starts
// a comment).
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/layers/layer_rules.hpp"

namespace {

std::vector<std::set<std::string>> knownGroups(const char* file) {
    std::vector<std::set<std::string>> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::stringstream words(line.substr(0, line.find('#')));
        std::set<std::string> group;
        for (std::string w; words >> w;) group.insert(w);
        if (!group.empty()) out.push_back(std::move(group));
    }
    return out;
}

int circles(const char* root, const std::vector<std::set<std::string>>& known) {
    int found = 0;
    for (const auto& c : layers::gameCircles(root)) {
        if (std::find(known.begin(), known.end(), c.members) != known.end()) continue;
        std::printf("game/: include circle %s\n", c.path.c_str());
        ++found;
    }
    return found ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--circle")
        return circles(argv[2], argc == 4 ? knownGroups(argv[3]) : decltype(knownGroups("")){});
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: layer_check SOURCE_DIR MODULE_DEPS_FILE LAYER...\n"
                     "       layer_check --circle SOURCE_DIR [KNOWN_FILE]\n");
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
