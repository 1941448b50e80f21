// The game binary draws a picture with no display at all (--screenshot).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/image.hpp"

// Runs the game binary as a child process and judges it from outside, by its exit status and by
// the PNG files it leaves behind. The tests build an argument list around a scratch folder, hand
// it to runGame and load the pictures back to check their size and a few pixels. The folder is
// made before a test and removed with everything in it afterwards, so pictures and game data have
// to stay inside it.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the game with DISPLAY and WAYLAND_DISPLAY removed; returns its exit status.
int runGame(std::vector<std::string> args) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
            env.emplace_back(*e);
    // The binary goes in front because argv[0] below serves both as the path to spawn and as the
    // program's own name.
    args.insert(args.begin(), BRAKENFALL_BINARY);
    // These hold pointers into the strings of args and env, so neither vector may change from here
    // until the spawn is done.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    // Both arrays need a null pointer at the end, since posix_spawn takes no lengths.
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code and gives -1, so a crash matches neither the 0
    // nor the 2 that the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class Screenshot : public ::testing::Test {
  protected:
    // The process id keeps test programs that run side by side out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("brakenfall-shot-" + std::to_string(::getpid()));
    std::string assets = std::string(BRAKENFALL_SOURCE_DIR) + "/tests/fixtures/render";
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> common(const std::string& scene) {
        return {"--assets", assets, "--data-dir", (dir / "data").string(), "--scene", scene};
    }
};

TEST_F(Screenshot, DrawsTheSceneWithNoDisplay) {
    std::string out = (dir / "fog.png").string();
    auto args = common("FogBox");
    args.insert(args.end(),
                {"--screenshot", out, "--frames", "2", "--width", "400", "--height", "240"});
    ASSERT_EQ(runGame(args), 0);
    auto img = eng::Image::loadPng(out);
    ASSERT_EQ(img->width, 400);
    ASSERT_EQ(img->height, 240);
    // The centre of the 400 by 240 picture, and its first pixel.
    eng::Color c = img->pixel(200, 120), corner = img->pixel(0, 0);
    EXPECT_GT(c.r, 0.98f);
    EXPECT_LT(c.g + c.b, 0.02f);
    EXPECT_NEAR(corner.r, 0.5f, 0.01f);
    EXPECT_NEAR(corner.b, 0.5f, 0.01f);
}

// With a driver script: the script's own `screenshot` step, and the final picture.
TEST_F(Screenshot, DriverScriptTakesPictures) {
    std::string step = (dir / "step.png").string(), last = (dir / "last.png").string();
    fs::path script = dir / "shots.drive";
    std::ofstream(script) << "load FogBox\nscreenshot " << step << "\nframes 2\n";
    // No --scene is passed here: the script's load line picks the scene.
    ASSERT_EQ(runGame({"--assets", assets, "--data-dir", (dir / "data").string(), "--drive",
                       script.string(), "--screenshot", last, "--width", "64", "--height", "36"}),
              0);
    // Both pictures must have the requested width, and pixel (32, 18) is the centre at 64 by 36.
    for (const std::string& f : {step, last}) {
        auto img = eng::Image::loadPng(f);
        EXPECT_EQ(img->width, 64);
        EXPECT_GT(img->pixel(32, 18).r, 0.98f);
    }
}

TEST_F(Screenshot, BadRequestsFailCleanlyAndWriteNothing) {
    std::string out = (dir / "none.png").string();
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        std::string scene;
    };
    const Case cases[] = {
        {"no such scene", {"--screenshot", out}, "NoSuchScene"},
        {"no frame drawn", {"--screenshot", out, "--frames", "0"}, "FogBox"},
        {"a folder that does not exist",
         {"--screenshot", (dir / "missing" / "x.png").string()},
         "FogBox"},
        {"a size out of range", {"--screenshot", out, "--width", "0"}, "FogBox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto args = common(c.scene);
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // An exact 2 tells a refused request from the -1 that runGame gives for a crash or a
        // failed spawn.
        EXPECT_EQ(runGame(args), 2);
        EXPECT_FALSE(fs::exists(out));
    }
}

}  // namespace
