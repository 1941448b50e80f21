// The player's files on disk: only regular files are read, writes replace a
// file whole without touching other writers' or unrelated files, and one game
// at a time holds a data directory.
#include "engine/platform/paths.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {
class PlayerFiles : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("bf-paths-" + std::to_string(getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a directory of the same name, and its files would
        // falsify the checks.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string at(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string text(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
}  // namespace

TEST_F(PlayerFiles, OnlyRegularFilesAreReadAndPipesAreNeverWaitedOn) {
    // Nobody writes to this pipe, so an ordinary blocking open for reading would wait forever and
    // hang the test.
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    std::ofstream(at("big")) << std::string(100, 'x');
    std::string out, why;
    EXPECT_FALSE(eng::paths::readFile(at("pipe"), out, &why));  // returns at once
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(eng::paths::readFile(at("folder"), out, &why));
    EXPECT_EQ(why, "not a regular file");
    // The limit is inclusive: 100 bytes are refused at 99 and accepted at 100.
    EXPECT_FALSE(eng::paths::readFile(at("big"), out, &why, 99));
    EXPECT_EQ(why, "larger than 99 bytes");
    EXPECT_TRUE(eng::paths::readFile(at("big"), out, &why, 100));
    EXPECT_EQ(out.size(), 100u);
}

TEST_F(PlayerFiles, AWriteRemovesOnlyItsOwnDeadTemporaries) {
    // pid 1 is always running; a pid past the system's maximum never is.
    const char* kept[] = {"notes.tmpl", "notes.tmp-1-3", "notes.tmp1", "other.tmp-999999999-1"};
    // Both forms of temporary name, with and without a dash before the process id, are removed
    // when that process is dead. The kept names each miss one condition: no id at all, the living
    // process 1 in either form, or another file's prefix.
    const char* gone[] = {"notes.tmp-999999999-1", "notes.tmp999999999"};
    for (const char* f : kept) std::ofstream(at(f)) << "keep";
    for (const char* f : gone) std::ofstream(at(f)) << "stale";
    std::string error;
    ASSERT_TRUE(eng::paths::writeFileAtomically(at("notes"), "new", &error)) << error;
    EXPECT_EQ(text(at("notes")), "new");
    for (const char* f : kept) EXPECT_TRUE(fs::exists(at(f))) << f;
    for (const char* f : gone) EXPECT_FALSE(fs::exists(at(f))) << f;
}

TEST_F(PlayerFiles, TwoWritersOnOneFileKeepEveryWrite) {
    const int kWrites = 300;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            std::string error;
            for (int i = 0; i < kWrites; ++i)
                if (!eng::paths::writeFileAtomically(at("save"), std::string(500, char('a' + c)),
                                                     &error))
                    _exit(1);
            // _exit ends the child without returning into the test framework, where it would go on
            // to run TearDown and delete the directory the other writer still uses.
            _exit(0);
        }
    }
    // Both children must have ended before the file is read, so that the content is final.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    std::string last = text(at("save"));
    // Which writer came last is open, but the content must be 500 equal letters; a mixture or a
    // shorter text would mean a write was not replaced whole.
    EXPECT_TRUE(last == std::string(500, 'a') || last == std::string(500, 'b'));
}

TEST_F(PlayerFiles, FreeNamesNeverReuseATakenOne) {
    std::ofstream(at("save.damaged")) << 1;
    std::ofstream(at("save.damaged-2")) << 2;
    // The plain name and "-2" are taken, so counting goes on to "-3". A name that is free comes
    // back unchanged.
    EXPECT_EQ(eng::paths::freeName(at("save.damaged")), at("save.damaged-3"));
    EXPECT_EQ(eng::paths::freeName(at("other")), at("other"));
}

TEST_F(PlayerFiles, ASecondGameOnTheDataDirectoryIsRefused) {
    // This comes first because dataFile() builds the lock's path from the directory set here.
    eng::paths::setDataDirectory(dir.string());
    // Another game holds the directory: its lock is on its own open file.
    int other = open(eng::paths::dataFile(".lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    // flock locks belong to the open file and not to the process, so a second open of the same
    // path conflicts even within this one process.
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    std::string error;
    EXPECT_FALSE(eng::paths::lockDataDirectory(&error));
    EXPECT_NE(error.find("another Brakenfall is running"), std::string::npos) << error;
    // Closing the descriptor releases the lock, and the same call must then succeed: a refusal
    // does not prevent a later try.
    close(other);
    EXPECT_TRUE(eng::paths::lockDataDirectory(&error)) << error;
}
