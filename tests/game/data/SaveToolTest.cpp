// `save show|new|check` of the game binary.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/paths.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "game/data/SaveTool.hpp"
#include "tests/game/data/HexFixture.hpp"

namespace fs = std::filesystem;

namespace {

// What one run leaves behind: the exit code and the text of both output streams.
struct ToolRun {
    int code;
    std::string out, err;
};

// Calls the tool inside the test process with string streams, so results can be checked without
// starting the game binary.
ToolRun tool(std::vector<std::string> args) {
    std::ostringstream out, err;
    int code = runSaveTool(args, out, err);
    return {code, out.str(), err.str()};
}

// The directory name holds only the process id, so tests in one process reuse the same path and
// rely on SetUp to empty it. It is also the data directory, which lets "show" without a file find
// a save made through SaveLoadManager.
class SaveToolTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bf-savetool-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        eng::paths::setDataDirectory(dir_.string());
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string file(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

}  // namespace

TEST_F(SaveToolTest, NewWritesAFirstStartFileAndRefusesToOverwrite) {
    ToolRun r = tool({"new", file("a")});
    EXPECT_EQ(r.code, 0) << r.err;
    std::ifstream in(file("a"), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, loadHexFixture("save/default.nrbf.hex"));

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool looks for the file.
    std::ofstream(file("b")) << "keep me";
    r = tool({"new", file("b")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("already exists"), std::string::npos);
    std::ifstream kept(file("b"));
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "keep me");
}

TEST_F(SaveToolTest, ShowPrintsTheRecordAsJson) {
    GameData d;
    d.balance = 321;
    d.carData[4].ZoomupgradeCount = 2;
    SaveLoadManager::SaveData(d);
    // The leading "save" word is optional: the other runs leave it out and reach the same
    // commands.
    ToolRun r = tool({"save", "show"});  // the player's save by default
    ASSERT_EQ(r.code, 0) << r.err;
    // rfind with position 0 only matches at the start, so this pins the order of the first keys as
    // well as their values.
    EXPECT_EQ(r.out.rfind("{\n  \"balance\": 321,\n  \"Diamonds\": 1,", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\"ZoomupgradeCount\": 2"), std::string::npos);
    // The test unlocks nothing itself; the true value comes from a car that the default record
    // already has unlocked.
    EXPECT_NE(r.out.find("\"unlocked\": true"), std::string::npos);
}

TEST_F(SaveToolTest, CheckAndShowReportWhyAFileIsBad) {
    ASSERT_EQ(tool({"new", file("good")}).code, 0);
    EXPECT_EQ(tool({"check", file("good")}).code, 0);
    // The length is given because the data starts with a zero byte; without it the string would be
    // empty and so would the file.
    std::ofstream(file("bad"), std::ios::binary) << std::string("\x00\x01\x00", 3);
    for (const char* cmd : {"check", "show"}) {
        ToolRun r = tool({cmd, file("bad")});
        EXPECT_EQ(r.code, 1) << cmd;
        EXPECT_NE(r.err.find("truncated SerializedStreamHeader"), std::string::npos) << r.err;
    }
    ToolRun missing = tool({"check", file("nothing")});
    // Exit code 1 covers a missing file as well as a damaged one; the error text tells them apart.
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
    EXPECT_FALSE(fs::exists(file("bad.damaged")));  // the tool never moves files
}

TEST_F(SaveToolTest, WrongUsageExitsTwo) {
    // No command, an unknown one, "check" and "new" without their file, and "show" with one file
    // too many. "show" without a file is valid and so is not listed. Code 2 sets wrong usage apart
    // from a file problem, which gives 1.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {}, {"frobnicate"}, {"check"}, {"new"}, {"show", "a", "b"}}) {
        ToolRun r = tool(args);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: save show"), std::string::npos);
    }
}
