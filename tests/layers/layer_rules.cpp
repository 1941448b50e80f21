/*
 * Judges the source tree from its text alone: sourcesUnder lists the files, includesOf pulls the
 * include lines out of each, and folderOf turns a path into the folder that owns it. check makes
 * two passes over this. The first reports faults of single include lines and gathers which engine
 * folders each folder uses; the second compares that gathered map with the modules from
 * readModules. gameCircles feeds the same include lists into a graph of components and hands it to
 * findCircles. No state outlives a call, so the two checks can run in either order.
 */
#include "tests/layers/layer_rules.hpp"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {

namespace {

struct Include {
    std::string path;  // as written, without the quotes or brackets
    bool angled = false;
    int line = 0;
};

// Works line by line without running the preprocessor, so an include inside an inactive #if branch
// counts too. A file that cannot be opened gives an empty list.
std::vector<Include> includesOf(const fs::path& file) {
    std::vector<Include> out;
    std::ifstream in(file);
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
        size_t i = text.find_first_not_of(" \t");
        if (i == std::string::npos || text[i] != '#') continue;
        i = text.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || text.compare(i, 7, "include") != 0) continue;
        i = text.find_first_not_of(" \t", i + 7);
        // Drops includes named through a macro, and also include_next, which passes the test above
        // but has '_' here.
        if (i == std::string::npos || (text[i] != '"' && text[i] != '<')) continue;
        char close = text[i] == '"' ? '"' : '>';
        size_t end = text.find(close, i + 1);
        if (end == std::string::npos) continue;
        out.push_back({text.substr(i + 1, end - i - 1), close == '>', n});
    }
    return out;
}

// The outside libraries by the first letters of their header paths, named as the
// build links them.
struct Library {
    const char* prefix;
    const char* target;
};
// Matched from the top by case-sensitive prefix, the first hit winning. "GL/" does not cover
// "GLES3/gl3.h", hence the separate "GLES" entry.
constexpr Library kLibraries[] = {
    {"SDL", "PkgConfig::SDL2"},
    {"bt", "PkgConfig::BULLET"},
    {"Bullet", "PkgConfig::BULLET"},
    {"LinearMath/", "PkgConfig::BULLET"},
    {"Recast", "recast_detour"},
    {"Detour", "recast_detour"},
    {"AL/", "PkgConfig::OPENAL"},
    {"epoxy/", "PkgConfig::EPOXY"},
    {"EGL/", "PkgConfig::EPOXY"},
    {"GL/", "PkgConfig::EPOXY"},
    {"GLES", "PkgConfig::EPOXY"},
    {"stb", "PkgConfig::STB"},
    {"nlohmann/", "nlohmann_json::nlohmann_json"},
};

const Library* libraryOf(const std::string& header) {
    for (const Library& l : kLibraries)
        if (header.rfind(l.prefix, 0) == 0) return &l;
    return nullptr;
}

// "engine/core" for "engine/core/internal/x.hpp"; empty outside engine/ and game/.
std::string folderOf(const std::string& path) {
    // rfind with position 0 can match only at the start, so this is a prefix test. A file directly
    // under the top folder, such as "game/main.cpp", has no second slash and gives an empty
    // string.
    if (path.rfind("engine/", 0) != 0 && path.rfind("game/", 0) != 0) return {};
    size_t a = path.find('/');
    size_t b = path.find('/', a + 1);
    return b == std::string::npos ? std::string{} : path.substr(0, b);
}

bool isPrivate(const std::string& path) { return path.find("/internal/") != std::string::npos; }

std::string place(const std::string& file, const Include& inc) {
    return file + ":" + std::to_string(inc.line) + ": ";
}

bool has(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

std::string join(const std::set<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : " ") + s;
    return out;
}

using Graph = std::map<std::string, std::set<std::string>>;

// Every group of components that reach each other (Tarjan's strongly connected
// components), with one circle through each.
std::vector<Circle> findCircles(const Graph& edges) {
    std::map<std::string, int> index, low;
    std::vector<std::string> stack;
    std::set<std::string> onStack;
    std::vector<std::set<std::string>> groups;
    int next = 0;
    // A std::function because the lambda calls itself. index is the order of first visit; low is
    // the smallest index known to be reachable through nodes still on the stack. For A -> B -> A,
    // A gets 0 and B gets 1, then B's edge back lowers low[B] to 0, and only A closes the group.
    std::function<void(const std::string&)> visit = [&](const std::string& v) {
        index[v] = low[v] = next++;
        stack.push_back(v);
        onStack.insert(v);
        // An included component may have no source of its own in the tree and so no entry in the
        // graph; it then counts as a node without edges.
        if (auto it = edges.find(v); it != edges.end())
            for (const std::string& w : it->second) {
                if (!index.count(w)) {
                    visit(w);
                    low[v] = std::min(low[v], low[w]);
                } else if (onStack.count(w)) {
                    low[v] = std::min(low[v], index[w]);
                }
            }
        // Only the first visited node of a group keeps low equal to index; everything above it on
        // the stack is then its group.
        if (low[v] != index[v]) return;
        std::set<std::string> group;
        std::string w;
        do {
            w = stack.back();
            stack.pop_back();
            onStack.erase(w);
            group.insert(w);
        } while (w != v);
        // A group of one is no circle, so a component including only itself is not reported.
        if (group.size() > 1) groups.push_back(std::move(group));
    };
    for (const auto& [v, _] : edges)
        if (!index.count(v)) visit(v);

    std::vector<Circle> out;
    for (const auto& group : groups) {
        // A walk inside the group from its first member back to it.
        const std::string& start = *group.begin();
        std::vector<std::string> path{start};
        std::set<std::string> seen{start};
        // Depth-first search that leaves each failed node in seen, so it ends even when the group
        // holds inner circles. The path need not pass through every member: with A <-> B and A <->
        // C it gives "A -> B -> A", while members holds all three.
        std::function<bool(const std::string&)> walk = [&](const std::string& v) {
            // at() cannot throw here, since a member of a group of two or more has an outgoing
            // edge and therefore an entry.
            for (const std::string& w : edges.at(v)) {
                if (!group.count(w)) continue;
                if (w == start) return true;
                if (!seen.insert(w).second) continue;
                path.push_back(w);
                if (walk(w)) return true;
                path.pop_back();
            }
            return false;
        };
        walk(start);
        std::string text;
        for (const auto& p : path) text += p + " -> ";
        out.push_back({group, text + start});
    }
    return out;
}

// The .hpp and .cpp files under root/top, as paths from root, in order.
std::vector<std::string> sourcesUnder(const fs::path& root, const char* top) {
    std::vector<std::string> files;
    // The directory iterator throws on a missing folder, so a root without engine/ or game/ gives
    // an empty list instead.
    if (!fs::exists(root / top)) return files;
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
        auto ext = e.path().extension();
        if (e.is_regular_file() && (ext == ".hpp" || ext == ".cpp"))
            files.push_back(fs::relative(e.path(), root).generic_string());
    }
    // Directory iteration has no fixed order; sorting keeps the reports the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<Module> readModules(const fs::path& file) {
    std::vector<Module> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        Module m;
        // Skips blank lines and lines with a name but no folder.
        if (!(words >> m.name >> m.folder)) continue;
        bool libs = false;
        for (std::string w; words >> w;) {
            if (w == "--")
                libs = true;
            else
                (libs ? m.libs : m.deps).push_back(w);
        }
        out.push_back(std::move(m));
    }
    return out;
}

std::vector<std::string> check(const fs::path& root, const std::vector<Module>& modules,
                               const std::vector<std::string>& engineLayers) {
    std::vector<std::string> faults;
    std::map<std::string, const Module*> byFolder;
    // The pointers refer into the caller's vector, which must stay unchanged during the call. If
    // two modules share a folder, the later one wins.
    for (const Module& m : modules) byFolder[m.folder] = &m;
    auto rank = [&](const std::string& folder) -> int {
        auto it = std::find(engineLayers.begin(), engineLayers.end(), folder.substr(7));
        // Position in the layer order, with -1 for an unlisted folder. With math, platform, core,
        // render, a platform file including core compares 2 > 1 and is a fault. An unlisted folder
        // may be included from any layer but may itself include no listed one.
        return it == engineLayers.end() ? -1 : static_cast<int>(it - engineLayers.begin());
    };

    std::vector<std::string> files = sourcesUnder(root, "engine");
    for (std::string& f : sourcesUnder(root, "game")) files.push_back(std::move(f));

    std::map<std::string, std::set<std::string>> included;  // module folder -> folders
    for (const std::string& file : files) {
        const std::string folder = folderOf(file);
        const bool game = file.rfind("game/", 0) == 0;
        const Module* module = byFolder.count(folder) ? byFolder[folder] : nullptr;
        for (const Include& inc : includesOf(root / file)) {
            if (inc.angled) {
                const Library* lib = libraryOf(inc.path);
                // A file whose folder has no module links nothing, so any known library header in
                // it is a fault.
                if (lib && !(module && has(module->libs, lib->target)))
                    faults.push_back(place(file, inc) + "includes <" + inc.path +
                                     ">, a header of " + lib->target + ", which " +
                                     (module ? module->name : folder) + " does not link");
                continue;
            }
            const std::string to = folderOf(inc.path);
            // Quoted paths not written from the tree root, such as "window.hpp", name no folder
            // and are left out of every rule below.
            if (to.empty()) continue;
            if (isPrivate(inc.path) && to != folder)
                faults.push_back(place(file, inc) + "includes " + inc.path +
                                 ", a private header of " + to);
            if (!game && to.rfind("engine/", 0) == 0 && rank(to) > rank(folder))
                faults.push_back(place(file, inc) + "includes " + inc.path + ": " +
                                 folder.substr(7) + " sits below " + to.substr(7) +
                                 " in the layer order");
            // Feeds the second pass. Uses of game/ folders are not recorded, so undeclared
            // dependencies between game modules are not reported.
            if (to != folder && to.rfind("engine/", 0) == 0) included[folder].insert(to);
        }
    }

    // Declared modules against included ones, both ways.
    for (const Module& m : modules) {
        // The "/x" stands in for a file name, because folderOf needs a slash after the folder:
        // "engine/core/x" gives "engine/core".
        if (folderOf(m.folder + "/x").empty()) continue;  // the shell (app/) is not checked
        std::set<std::string> missing, unused;
        for (const std::string& to : included[m.folder]) {
            auto it = byFolder.find(to);
            if (it != byFolder.end() && !has(m.deps, it->second->name))
                missing.insert(it->second->name);
        }
        for (const std::string& dep : m.deps) {
            auto it = std::find_if(modules.begin(), modules.end(),
                                   [&](const Module& o) { return o.name == dep; });
            // A declared name that matches no module, or one outside engine/, is passed over,
            // since included holds engine folders only.
            if (it != modules.end() && it->folder.rfind("engine/", 0) == 0 &&
                !included[m.folder].count(it->folder))
                unused.insert(dep);
        }
        if (!missing.empty())
            faults.push_back(m.folder + "/CMakeLists.txt: " + m.name +
                             " includes modules it does not declare: " + join(missing));
        if (!unused.empty())
            faults.push_back(m.folder + "/CMakeLists.txt: " + m.name +
                             " declares modules it does not include: " + join(unused));
    }

    return faults;
}

std::vector<Circle> gameCircles(const fs::path& root) {
    Graph edges;  // game/x/A -> game/y/B
    for (const std::string& file : sourcesUnder(root, "game")) {
        // Cutting the extension joins header and source into one node: Gun.hpp and Gun.cpp both
        // become "game/combat/Gun", and their includes share one edge set.
        const std::string component = file.substr(0, file.rfind('.'));
        edges[component];
        for (const Include& inc : includesOf(root / file)) {
            if (inc.angled || inc.path.rfind("game/", 0) != 0) continue;
            std::string target = inc.path.substr(0, inc.path.rfind('.'));
            if (target != component) edges[component].insert(target);
        }
    }
    return findCircles(edges);
}

}  // namespace layers
