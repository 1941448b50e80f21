#include "app/options.hpp"

#include <cmath>
#include <cstdlib>

namespace app {

std::string usage() {
    return R"(usage: brakenfall [options]
       brakenfall save show [PATH] | save new PATH | save check PATH

Options:
  --headless          run with no window and no sound device, fixed frame time
  --scene NAME        open this scene first (names match without regard to case)
  --frames N          stop after N frames
  --dt SECONDS        frame time of a headless run (default 0.016667)
  --seed N            seed of the random source (default 1)
  --data-dir DIR      keep the player's files here (or BRAKENFALL_DATA_DIR)
  --assets DIR        read the game's assets from DIR
  --drive FILE        run an automation script (FILE, or - for standard input);
                      implies --headless
  --list-scenes       print the scene names and exit
  --help              show this text
)";
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    auto value = [&](size_t& i) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i == 0 && (a == "save")) {
            o.tool.assign(args.begin(), args.end());
            return o;
        }
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--list-scenes") {
            o.listScenes = true;
        } else if (a == "--scene") {
            auto v = value(i);
            if (!v) return std::nullopt;
            o.scene = *v;
        } else if (a == "--frames") {
            auto v = value(i);
            if (!v) return std::nullopt;
            char* end = nullptr;
            long n = std::strtol(v->c_str(), &end, 10);
            if (v->empty() || *end || n < 0) {
                error = "--frames needs a whole number, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--dt") {
            auto v = value(i);
            if (!v) return std::nullopt;
            char* end = nullptr;
            float dt = std::strtof(v->c_str(), &end);
            if (v->empty() || *end || !(dt > 0) || !std::isfinite(dt) || dt > 1) {
                error = "--dt needs seconds between 0 and 1, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.frameTime = dt;
        } else if (a == "--seed") {
            auto v = value(i);
            if (!v) return std::nullopt;
            char* end = nullptr;
            unsigned long n = std::strtoul(v->c_str(), &end, 10);
            if (v->empty() || *end) {
                error = "--seed needs a whole number, got \"" + *v + "\"";
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--data-dir") {
            auto v = value(i);
            if (!v) return std::nullopt;
            o.dataDir = *v;
        } else if (a == "--assets") {
            auto v = value(i);
            if (!v) return std::nullopt;
            o.assetsDir = *v;
        } else if (a == "--drive") {
            auto v = value(i);
            if (!v) return std::nullopt;
            o.drive = *v;
            o.headless = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
