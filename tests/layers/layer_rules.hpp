#pragma once
// The include rules of the tree, checked on the sources themselves:
//   - an engine folder includes only the folders at or below it in the layer order
//     (engine/CMakeLists.txt, the README lists it), and never another folder's
//     private headers (internal/);
//   - game/ includes no private header and no header of an outside library (SDL,
//     Bullet, Recast/Detour, OpenAL, epoxy, EGL/GL, stb, nlohmann), unless its
//     module links that library itself;
//   - every module declares exactly the engine modules its files include (DEPS in
//     its CMakeLists.txt, written by the build to module_deps.txt);
//   - the components of game/ (Name.hpp and Name.cpp together) include each other
//     in no circle.
// Each fault is one line "path:line: what".
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace layers {

struct Module {
    std::string name;               // engine_core
    std::string folder;             // engine/core
    std::vector<std::string> deps;  // the modules it declares (DEPS)
    std::vector<std::string> libs;  // the outside libraries it links (LIBS)
};

// Reads module_deps.txt: one module a line, "name folder dep ... -- lib ...".
std::vector<Module> readModules(const std::filesystem::path& file);

// Every breach of the first three rules; `engineLayers` lowest first.
std::vector<std::string> check(const std::filesystem::path& root,
                               const std::vector<Module>& modules,
                               const std::vector<std::string>& engineLayers);

// Components of game/ that include each other round a circle: all the members of
// one group, and one circle through them ("game/a/A -> game/b/B -> game/a/A").
struct Circle {
    std::set<std::string> members;
    std::string path;
};
std::vector<Circle> gameCircles(const std::filesystem::path& root);

}  // namespace layers
