// The game binary: the windowed game, the headless runner, the automation driver
// and the player's tools.
#include <malloc.h>

#include <iostream>

#include "app/options.hpp"
#include "app/windowed.hpp"
#include "engine/assets/scene_loader.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/device.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "game/data/RecordKeeper.hpp"
#include "game/data/SaveTool.hpp"
#include "game/level/ContentCheck.hpp"

namespace {

// `brakenfall tidy templates/Rifle0 ...`: each template file read and written
// back by the engine's writer, in the layout of scene files.
int runTidy(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::cerr
            << "usage: brakenfall tidy TEMPLATE... (paths under assets/, e.g. templates/Rifle0)\n";
        return 2;
    }
    int status = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string file = args[i];
        if (!file.ends_with(".json")) file += ".json";
        std::string text;
        if (!eng::paths::readFile(eng::paths::asset(file), text)) {
            std::cerr << "brakenfall: " << eng::paths::display(file) << ": cannot read the file\n";
            status = 1;
            continue;
        }
        // The writer knows no copies of templates: it would write them out whole.
        if (text.find("\"template\"") != std::string::npos) {
            std::cerr << "brakenfall: " << eng::paths::display(file)
                      << ": holds copies of other templates; left as it is\n";
            status = 1;
            continue;
        }
        try {
            auto tree = eng::loadTemplateFile(file);
            std::string why;
            if (!eng::paths::writeFileAtomically(eng::paths::asset(file),
                                                 eng::templateText(*tree.front()), &why))
                throw eng::LoadError(eng::paths::display(file) + ": " + why);
            std::cout << eng::paths::display(file) << "\n";
        } catch (const eng::LoadError& e) {
            std::cerr << "brakenfall: " << e.what() << "\n";
            status = 1;
        }
    }
    return status;
}

// The first screen of the game.
constexpr const char* kFirstScene = "Terms";

int runHeadless(const app::Options& o) {
    eng::Time::setMaximumDeltaTime(std::max(eng::Time::maximumDeltaTime(), o.frameTime));
    if (!o.drive.empty()) return app::runScript(o, nullptr);
    std::string scene = o.scene.empty() ? kFirstScene : o.scene;
    std::string err;
    if (!eng::SceneManager::loadNow(scene, &err)) {
        std::cerr << "brakenfall: " << err << "\n";
        return 2;
    }
    for (int i = 0; o.frames < 0 || i < o.frames; ++i) {
        eng::Engine::get().frame(o.frameTime);
        if (eng::Engine::get().quitRequested()) break;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Mesa maps and unmaps big buffers every frame without these.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opts = app::parseOptions(args, error);
    if (!opts) {
        std::cerr << "brakenfall: " << error << "\n\n" << app::usage();
        return 2;
    }
    if (opts->help) {
        std::cout << app::usage();
        return 0;
    }
    if (!opts->assetsDir.empty()) eng::paths::setAssetsRoot(opts->assetsDir);
    if (!opts->dataDir.empty()) eng::paths::setDataDirectory(opts->dataDir);
    if (!opts->tool.empty() && opts->tool[0] == "tidy") return runTidy(opts->tool);
    if (!opts->tool.empty() && opts->tool[0] == "check")
        return ContentCheck::Run(opts->tool, std::cout, std::cerr);
    if (!opts->tool.empty()) return runSaveTool(opts->tool);
    // Two games on one data directory would each save over the other's progress.
    if (!eng::paths::lockDataDirectory(&error)) {
        std::cerr << "brakenfall: " << error << "\n";
        return 2;
    }
    eng::log::openFile(eng::paths::dataFile("brakenfall.log"));
    eng::Random::seed(opts->seed);
    if (eng::SceneManager::registerAll() == 0) {
        std::cerr << "brakenfall: no scenes under " << eng::paths::assetsRoot() << "/scenes\n";
        return 2;
    }
    if (opts->listScenes) {
        for (auto& n : eng::SceneManager::sceneNames()) std::cout << n << "\n";
        return 0;
    }
    // A picture is drawn offscreen, so --screenshot runs like --headless.
    bool windowed = !opts->headless && opts->screenshot.empty();
    // Headless and scripted runs repeat exactly on any machine: they count as online
    // unless a script says `network off`.
    if (!windowed || !opts->drive.empty()) eng::Device::setNetworkReachable(true);
    // Input comes first in the frame; the renderer and the UI follow (added by the shell).
    auto& engine = eng::Engine::get();
    engine.addSystem(std::make_unique<eng::InputSystem>());
    // Headless sound is mixed into memory, frame by frame, so runs repeat exactly.
    engine.addSystem(std::make_unique<eng::AudioSystem>(
        windowed ? eng::AudioSystem::Output::Device : eng::AudioSystem::Output::Loopback));
    // Focus loss, the background, low memory and the end save the record.
    auto keeper = RecordKeeper::install();
    int status;
    if (windowed) {
        status = app::runWindowed(*opts, kFirstScene);
    } else {
        status = app::prepareHeadless(*opts) ? app::finishHeadless(*opts, runHeadless(*opts)) : 2;
    }
    engine.shutdown();
    return status;
}
