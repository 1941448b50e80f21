/*
 * Turns the words of the command line into one Options value, or into an error text that main
 * prints above the usage. The words are walked once from left to right, and the first wrong one
 * ends the walk. A tool word ends it too and takes the remaining words along. Rules that join
 * several options wait until the walk is over, so options may come in any order. The help text is
 * written by hand, so a new option or a changed limit has to be entered there as well.
 */
#include "app/options.hpp"

#include <cmath>
#include <cstdlib>

namespace app {

std::string usage() {
    // A raw string: the line breaks and spaces below are printed exactly as they stand. The
    // defaults named here repeat the initial values in Options, such as 1280 by 720 and a frame
    // time of 1/60, and must change together with them.
    return R"(usage: brakenfall [options]
       brakenfall save show [PATH] | save new PATH | save check PATH
       brakenfall check [--assets DIR]     check every scene, template and asset file
       brakenfall tidy TEMPLATE...         rewrite template files in the compact layout

Options:
  --headless          run with no window and no sound device, fixed frame time
  --scene NAME        open this scene first (names match without regard to case)
  --frames N          stop after N frames
  --dt SECONDS        frame time of a headless run (default 0.016667)
  --seed N            seed of the random source (default 1)
  --data-dir DIR      keep the player's files here (or BRAKENFALL_DATA_DIR)
  --assets DIR        read the game's assets from DIR
  --drive FILE        run an automation script (FILE, or - for standard input);
                      implies --headless unless --window is given
  --window            play the --drive script in a window, as a player sees it,
                      at the fixed frame time
  --list-scenes       print the scene names and exit
  --screenshot FILE   draw offscreen (no window or display needed) and write the
                      last frame to FILE as PNG; runs 1 frame unless --frames says
  --width N           width of the window or picture in pixels (default 1280)
  --height N          height of the window or picture in pixels (default 720)
  --fullscreen        open the window full screen (F11 switches while playing)
  --no-vsync          do not wait for the display between frames
  --fps N             aim for N frames per second
  --quality N         graphics quality level, 0 (fastest) to 5 (best); default 3
  --show-frame-time   show the frame-time display (F3 switches while playing)
  --help              show this text
)";
}

// A repeated option overwrites its earlier value, so the last one wins. `error` is written only on
// the paths that return nullopt.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    // Fetches the word after option i and moves i onto it, so that the loop's own ++i then steps
    // past it. With "--scene Terms" at 0 and 1, i becomes 1 and the walk goes on at 2. The word is
    // taken even when it starts with a dash, which leaves "--frames -5" to the range check of
    // --frames.
    auto value = [&](size_t& i) -> const std::string* {
        if (i + 1 >= args.size()) {
            error = args[i] + " needs a value";
            return nullptr;
        }
        return &args[++i];
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "save" || a == "check" || a == "tidy") {  // a tool takes the rest of the words
            // Options before the tool word are already stored, while those after it reach the tool
            // unread: "--assets DIR check" fills assetsDir, but "check --assets DIR" passes all
            // three words on. The return also skips the joint rules at the end.
            o.tool.assign(args.begin() + static_cast<long>(i), args.end());
            return o;
        }
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // The walk goes on, so a wrong option after --help still ends in an error instead of
            // the help.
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
            // strtol stops at the first character it cannot use, so *end catches "12x". An empty
            // word leaves *end at the terminator and needs its own test. Zero is allowed and runs
            // no frames; "until quit" is had only by leaving the option out.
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
            // Written as !(dt > 0) so that NaN, which fails every comparison, is refused along
            // with zero and negative times. Exactly 1 is accepted.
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
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--screenshot") {
            auto v = value(i);
            if (!v) return std::nullopt;
            // An empty name means "no picture" everywhere else in the program, so accepting one
            // would quietly drop the request.
            if (v->empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            o.screenshot = *v;
        } else if (a == "--width" || a == "--height" || a == "--fps" || a == "--quality") {
            auto v = value(i);
            if (!v) return std::nullopt;
            const bool quality = a == "--quality";
            // Only quality may be 0. The bounds are 0 to 5 for quality, 1 to 1000 for fps and 1 to
            // 8192 for width and height. A number too big for long comes back from strtol as the
            // largest long and fails the same test, so the cast to int below is always in range.
            const long lo = quality ? 0 : 1, hi = quality ? 5 : (a == "--fps" ? 1000 : 8192);
            char* end = nullptr;
            long n = std::strtol(v->c_str(), &end, 10);
            if (v->empty() || *end || n < lo || n > hi) {
                error = a + " needs a whole number from " + std::to_string(lo) + " to " +
                        std::to_string(hi) + ", got \"" + *v + "\"";
                return std::nullopt;
            }
            // Starts as quality or fps; the next two lines redirect it for the sizes. A further
            // option in this branch needs its own line here, or it would land in fps.
            int* field = quality ? &o.quality : &o.fps;
            if (a == "--width") field = &o.width;
            if (a == "--height") field = &o.height;
            *field = static_cast<int>(n);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--no-vsync") {
            // This does not free the frame rate: runWindowed then paces the frames itself.
            o.vsync = false;
        } else if (a == "--show-frame-time") {
            o.showFrameTime = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return std::nullopt;
        }
    }
    // Checked after the walk because --window may stand before --drive. At this point headless is
    // true only if the player typed it, since --drive implies it just below.
    if (o.window && (o.drive.empty() || o.headless || !o.screenshot.empty())) {
        error = "--window goes with --drive, and not with --headless or --screenshot";
        return std::nullopt;
    }
    // Main picks the path from this flag: a bare --drive goes to the headless run, while --drive
    // with --window leaves it false and is played by runWindowed.
    if (!o.drive.empty() && !o.window) o.headless = true;
    // Without a limit the headless loop would run until the game quits and the picture might never
    // be written. A typed count stays, so "--screenshot a.png --frames 30" draws the 30th frame.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 1;
    return o;
}

}  // namespace app
