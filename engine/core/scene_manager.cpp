/*
 * Switches scenes, normally in two stages: a request made during a frame is only checked and
 * queued, and processPending() later picks one and carries it out. loadNow() skips the queue and
 * switches inside the call. Both paths end in switchTo(), which loads, clears and adopts. The
 * registry, queue, loader and active name sit in one shared State, and scenes are looked up by
 * lower-case name.
 */
#include "engine/core/scene_manager.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "engine/core/engine.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

namespace {
struct Registered {
    std::string name;
    std::string file;
};
struct Pending {
    std::string key;
    int framesEnded = 0;  // frames that ended since the request
    bool async = false;
    std::shared_ptr<AsyncLoad> op;
};
struct State {
    SceneManager::Loader loader;
    std::map<std::string, Registered> scenes;  // by lower-case name
    std::string active;
    std::vector<Pending> pending;
};
State& state() {
    static State s;
    return s;
}
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Loads the new objects before touching the old scene, so a loader that throws leaves the running
// scene as it was. Systems hear sceneUnloading while the old objects still exist, and the active
// name is set before adopt() so that hooks run there already read the new one.
bool switchTo(const Registered& scene, std::string* error) {
    std::vector<std::unique_ptr<GameObject>> objects;
    try {
        if (!state().loader) throw std::runtime_error("no scene loader installed");
        objects = state().loader(scene.file);
    } catch (const std::exception& ex) {
        if (error) *error = ex.what();
        logError(std::string("scene '") + scene.name + "' not loaded: " + ex.what());
        return false;
    }
    Engine& e = Engine::get();
    for (auto* s : e.systems()) s->sceneUnloading();
    e.clearScene();
    state().active = scene.name;
    e.adopt(std::move(objects));
    for (auto* s : e.systems()) s->sceneLoaded();
    return true;
}
}  // namespace

void SceneManager::setLoader(Loader loader) { state().loader = std::move(loader); }

void SceneManager::registerScene(const std::string& name, const std::string& file) {
    // Registering a name again, even in different case, replaces the earlier entry.
    state().scenes[lower(name)] = {name, file};
}

int SceneManager::registerAll() {
    namespace fs = std::filesystem;
    int n = 0;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop and a result of 0
    // instead of an exception.
    for (auto& entry : fs::directory_iterator(paths::asset("scenes"), ec)) {
        if (entry.path().extension() != ".json") continue;
        std::string stem = entry.path().stem().string();
        registerScene(stem, "scenes/" + entry.path().filename().string());
        ++n;
    }
    return n;
}

bool SceneManager::hasScene(std::string_view name) { return state().scenes.count(lower(name)) > 0; }

std::vector<std::string> SceneManager::sceneNames() {
    std::vector<std::string> out;
    for (auto& [k, v] : state().scenes) out.push_back(v.name);
    return out;
}

bool SceneManager::loadScene(std::string_view name) {
    std::string key = lower(name);
    if (!state().scenes.count(key)) {
        logError("no scene named '" + std::string(name) + "'");
        return false;
    }
    state().pending.push_back({key, 0, false, nullptr});
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncLoad>();
    std::string key = lower(name);
    if (!state().scenes.count(key)) {
        logError("no scene named '" + std::string(name) + "'");
        // Finished at once, so a caller waiting on isDone does not wait forever for an unknown
        // scene.
        op->isDone = true;
        op->failed = true;
        return op;
    }
    op->progress = 0.1f;
    state().pending.push_back({key, 0, true, op});
    return op;
}

bool SceneManager::loadNow(std::string_view name, std::string* error) {
    auto it = state().scenes.find(lower(name));
    if (it == state().scenes.end()) {
        if (error) *error = "no scene named '" + std::string(name) + "'";
        return false;
    }
    return switchTo(it->second, error);
}

const std::string& SceneManager::activeSceneName() { return state().active; }

void SceneManager::processPending() {
    auto& pending = state().pending;
    if (pending.empty()) return;
    // The newest request that is due wins; older ones are dropped with it. An
    // asynchronous switch waits until one more whole frame has run.
    int due = -1;
    // With plain A and then asynchronous B queued in one frame, the first call finds B at 1 and
    // switches to A; B stays queued, reaches 2 in the next call and is loaded then.
    for (auto& p : pending) p.framesEnded++;
    for (int i = static_cast<int>(pending.size()) - 1; i >= 0; --i) {
        const Pending& p = pending[static_cast<size_t>(i)];
        if (!p.async || p.framesEnded >= 2) {
            due = i;
            break;
        }
    }
    for (auto& p : pending)
        if (p.op && !p.op->isDone) p.op->progress = std::max(p.op->progress, 0.9f);
    if (due < 0) return;
    // Copied out and erased before the switch, because hooks run by switchTo() may queue new
    // requests and reallocate the list. Those requests wait for a later call.
    Pending chosen = pending[static_cast<size_t>(due)];
    std::vector<Pending> dropped(pending.begin(), pending.begin() + due);
    pending.erase(pending.begin(), pending.begin() + due + 1);
    bool ok = switchTo(state().scenes[chosen.key], nullptr);
    // Dropped requests count as done although their scene was not loaded, which releases code
    // waiting on them.
    for (auto& p : dropped)
        if (p.op) p.op->isDone = true;
    if (chosen.op) {
        chosen.op->isDone = true;
        chosen.op->failed = !ok;
        chosen.op->progress = 1;
    }
}

}  // namespace eng
