// The save file on disk: first start, saves replacing the file, a vanished
// file, damaged files kept aside, and saves interrupted by a killed process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"
#include "game/data/GameDataCodec.hpp"
#include "game/data/SaveLoadManager.hpp"
#include "tests/game/data/HexFixture.hpp"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// A file that does not open gives an empty vector, not an error, because the iterator over a
// failed stream already equals the end iterator.
Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}
// The stream is a temporary destroyed at the end of the statement, so the bytes are flushed and
// the file closed before the function returns. Opening it truncates what was there.
void writeBytes(const std::string& path, const Bytes& b) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), long(b.size()));
}

// Differs from a default GameData both in plain fields and inside one carData entry, so comparing
// against it also covers the nested list.
GameData changedRecord() {
    GameData d;
    d.balance = 4321;
    d.levelsUnlocked = 9;
    d.carData[3].unlocked = true;
    d.carData[3].Rangeupgradecount = 2;
    return d;
}

// Gives each test its own data directory, named from the process id and the test name, so tests
// running in parallel processes do not share a save. The path comes from the manager itself, so
// the tests follow whatever location it uses.
class SaveFile : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("bf-save-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier process with the same id would otherwise bring its old
        // save and backups into the test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Must come before the first SaveLoadManager call, since the save path is built from this
        // directory.
        eng::paths::setDataDirectory(dir_.string());
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path() const { return SaveLoadManager::SavePath(); }
    fs::path dir_;
};

}  // namespace

TEST_F(SaveFile, PathIsSavedGameDataInTheDataDirectory) {
    EXPECT_EQ(path(), dir_.string() + "/Saved GameData");
}

TEST_F(SaveFile, FirstStartWritesTheDefaultRecordAndReadsItBack) {
    GameData d;
    d.carData[2].unlocked = true;  // reset by SaveDefualtData before writing
    SaveLoadManager::SaveDefualtData(d);
    EXPECT_EQ(d, GameData{});
    // Comparing with stored bytes pins the file format itself; a round trip alone would still pass
    // if writing and reading changed together.
    EXPECT_EQ(readBytes(path()), loadHexFixture("save/default.nrbf.hex"));
    auto loaded = SaveLoadManager::LoadData();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, GameData{});
}

TEST_F(SaveFile, SaveDefualtDataLeavesAnExistingFileAndTheRecordAlone) {
    SaveLoadManager::SaveData(changedRecord());
    Bytes before = readBytes(path());
    GameData d;
    d.balance = 1;
    d.carData[4].unlocked = true;
    // A copy taken before the call, because SaveDefualtData takes the record itself and resets it
    // when no file exists.
    GameData untouched = d;
    SaveLoadManager::SaveDefualtData(d);
    EXPECT_EQ(d, untouched);
    EXPECT_EQ(readBytes(path()), before);
}

TEST_F(SaveFile, SecondSaveReplacesTheFirst) {
    GameData big = changedRecord();
    SaveLoadManager::SaveData(big);
    GameData small;
    SaveLoadManager::SaveData(small);
    EXPECT_EQ(readBytes(path()), GameDataCodec::Encode(small));  // one graph, nothing appended
    EXPECT_EQ(*SaveLoadManager::LoadData(), small);
    // No temporary files are left beside it: only the save and its backup.
    std::set<std::string> files;
    for (auto& e : fs::directory_iterator(dir_)) files.insert(e.path().filename().string());
    // The set is compared whole, so one stray file fails the test. The backup is there because the
    // second save turned the first one into backup 1.
    EXPECT_EQ(files, (std::set<std::string>{"Saved GameData", "Saved GameData.backup1"}));
}

TEST_F(SaveFile, DeletedFileLogsAndTheNextSaveRecreatesIt) {
    SaveLoadManager::SaveData(changedRecord());
    fs::remove(path());
    // The count is taken first so that the line checked below is known to be a new one and not a
    // message from an earlier step.
    size_t lines = eng::log::lines().size();
    // A missing file is an empty result and not an exception; Error is kept for files that exist
    // but cannot be used.
    EXPECT_FALSE(SaveLoadManager::LoadData());
    ASSERT_GT(eng::log::lines().size(), lines);
    EXPECT_NE(eng::log::lines().back().find("No Data File Saved"), std::string::npos);
    SaveLoadManager::SaveData(changedRecord());
    EXPECT_EQ(*SaveLoadManager::LoadData(), changedRecord());
}

TEST_F(SaveFile, RecordThatCannotBeReadBackIsNotWritten) {
    SaveLoadManager::SaveData(changedRecord());
    Bytes before = readBytes(path());
    GameData broken;
    // One car entry fewer than the default makes a record that SaveData rejects. It has to throw
    // before it touches the good file, which the byte comparison below confirms.
    broken.carData.pop_back();
    EXPECT_THROW(SaveLoadManager::SaveData(broken), SaveLoadManager::Error);
    EXPECT_EQ(readBytes(path()), before);
}

TEST_F(SaveFile, DamagedFilesAreKeptAsideWithALogLine) {
    const Bytes good = GameDataCodec::Encode(changedRecord());
    // The fixed seed makes the random case the same on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    Bytes random(700);
    for (auto& b : random) b = uint8_t(rng());
    Bytes truncated(good.begin(), good.begin() + long(good.size() / 2));
    Bytes flippedLength = good;
    // Toggles a single bit, five bytes after the first 0x0c. The result has the same size as the
    // good file and differs in one byte, by 64, so a check of the size alone would not catch it.
    flippedLength[find_if(good.begin(), good.end(), [](uint8_t b) { return b == 0x0c; }) -
                  good.begin() + 5] ^= 0x40;
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"truncated", truncated}, {"flipped length byte", flippedLength}, {"random bytes", random}};

    int n = 0;
    for (const Case& c : cases) {
        writeBytes(path(), c.bytes);
        try {
            // This must throw because the directory has no backup yet: the damaged bytes were
            // written directly, not through SaveData. With a good backup present LoadData would
            // return that instead.
            SaveLoadManager::LoadData();
            ADD_FAILURE() << c.what << " loaded";
        } catch (const SaveLoadManager::Error& e) {
            EXPECT_NE(std::string(e.what()).find("Saved GameData: byte "), std::string::npos)
                << e.what();
        }
        // Names do not collide as damaged files pile up: n = 0 gives ".damaged", n = 1 gives
        // ".damaged-2" and n = 2 gives ".damaged-3".
        std::string aside = path() + ".damaged" + (n ? "-" + std::to_string(n + 1) : "");
        // The damaged file is moved, not copied, so the save path is free for the next case and
        // for the next save.
        EXPECT_FALSE(fs::exists(path())) << c.what;
        EXPECT_EQ(readBytes(aside), c.bytes) << c.what << ": not kept as " << aside;
        const std::string& line = eng::log::lines().back();
        EXPECT_NE(line.find("Damaged save file"), std::string::npos) << line;
        EXPECT_NE(line.find(aside), std::string::npos) << line;
        ++n;
    }
    // The next save starts afresh and keeps the damaged files.
    SaveLoadManager::SaveData(GameData{});
    EXPECT_EQ(*SaveLoadManager::LoadData(), GameData{});
    EXPECT_TRUE(fs::exists(path() + ".damaged"));
}

TEST_F(SaveFile, KilledWhileSavingNeverLeavesABrokenFile) {
    const GameData a = changedRecord();
    GameData b;
    // The two records differ in several fields, so a file mixing parts of both would equal
    // neither.
    b.Diamonds = 77;
    // A complete save has to exist before the first fork; a child killed before finishing any save
    // must still leave something to read.
    SaveLoadManager::SaveData(a);
    std::mt19937 rng(99);
    for (int round = 0; round < 25; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves without pause, b first and then a and b in turn, so the kill is
            // likely to land in the middle of a save.
            for (int i = 0;; ++i) {
                try {
                    SaveLoadManager::SaveData(i % 2 ? a : b);
                } catch (...) {
                    // _exit skips the exit handlers and stream flushing that the child inherited
                    // from the test process. Status 3 is a normal exit, so the WIFSIGNALED check
                    // below reports it.
                    _exit(3);
                }
            }
        }
        // Waits between 1 and about 21 milliseconds, so the kills fall at different points of a
        // save.
        usleep(useconds_t(1000 + rng() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting reaps the child and makes sure that it has stopped writing before the file is
        // read.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself in round " << round;
        // ReadFile and not LoadData, which could hide a broken save by loading a backup.
        GameData now = SaveLoadManager::ReadFile(path());  // throws if broken
        EXPECT_TRUE(now == a || now == b) << "round " << round;
    }
}

TEST_F(SaveFile, APipeInPlaceOfTheSaveIsRefusedAtOnceAndLeftAlone) {
    // Opening a pipe for reading normally blocks until a writer appears, so a LoadData that opened
    // it first would hang here instead of failing.
    ASSERT_EQ(mkfifo(path().c_str(), 0644), 0);
    try {
        SaveLoadManager::LoadData();
        ADD_FAILURE() << "a pipe loaded";
    } catch (const SaveLoadManager::Error& e) {
        EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::is_fifo(path()));
    EXPECT_FALSE(fs::exists(path() + ".damaged"));
}

TEST_F(SaveFile, ADamagedSaveLoadsTheNewestGoodBackup) {
    GameData first, second, third;
    first.balance = 1;
    second.balance = 2;
    third.balance = 3;
    // After the three saves the file holds 3, backup 1 holds 2 and backup 2 holds 1. Spoiling the
    // file and backup 1 leaves balance 1 as the newest readable record.
    for (const GameData& d : {first, second, third}) SaveLoadManager::SaveData(d);
    // The newest backup is damaged too: the one before it is loaded.
    writeBytes(SaveLoadManager::BackupPath(1), {1, 2, 3});
    writeBytes(path(), {4, 5, 6});
    auto loaded = SaveLoadManager::LoadData();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->balance, 1);
    EXPECT_NE(eng::log::lines().back().find("loaded the backup"), std::string::npos);
    EXPECT_EQ(readBytes(path() + ".damaged"), (Bytes{4, 5, 6}));  // still set aside
}

TEST_F(SaveFile, OnlyGoodSavesBecomeBackupsAndThreeAreKept) {
    for (int i = 1; i <= 5; ++i) {
        GameData d;
        d.balance = i;
        SaveLoadManager::SaveData(d);
    }
    // Five saves leave 5 in the file and 4, 3 and 2 in backups 1 to 3, hence 5 - n. The record
    // with balance 1 has dropped off the end.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(SaveLoadManager::ReadFile(SaveLoadManager::BackupPath(n)).balance, 5 - n);
    EXPECT_FALSE(fs::exists(path() + ".backup4"));
    // A save over a damaged file keeps the good backups as they were.
    writeBytes(path(), {9, 9});
    SaveLoadManager::SaveData(GameData{});
    // Backup 1 still holds 4: the two damaged bytes were not rotated in, so no good backup was
    // pushed out.
    EXPECT_EQ(SaveLoadManager::ReadFile(SaveLoadManager::BackupPath(1)).balance, 4);
}
