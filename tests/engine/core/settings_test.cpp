/*
 * Checks that stored settings survive a reload, that the change count can be relied on, and that a
 * file which cannot be used is set aside rather than half read. Each test works in its own
 * temporary data directory. Some write settings.json by hand and call reload to make the settings
 * read it again, then look at both the values and the files left in the directory.
 */
#include "engine/platform/settings.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/platform/log.hpp"
#include "engine/platform/paths.hpp"

namespace fs = std::filesystem;

// The process id in the directory name keeps test processes that run at the same time apart. The
// directory is emptied before use, and reload comes last because it reads from the directory set
// just before.
class StoredSettings : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("brakenfall-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        eng::paths::setDataDirectory(dir.string());
        eng::Settings::reload();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(StoredSettings, ValuesPersistAcrossReloads) {
    EXPECT_EQ(eng::Settings::getInt("firstPlay"), 0);
    // A default is handed back but not stored, so the key is still absent on the next line.
    EXPECT_EQ(eng::Settings::getInt("firstPlay", 7), 7);
    EXPECT_FALSE(eng::Settings::hasKey("firstPlay"));
    eng::Settings::setInt("firstPlay", 1);
    eng::Settings::setInt("sound", 1);
    eng::Settings::deleteKey("sound");
    // There is no save call: the set and the delete must have reached the file by themselves for
    // the values to hold after this.
    eng::Settings::reload();
    EXPECT_EQ(eng::Settings::getInt("firstPlay"), 1);
    EXPECT_FALSE(eng::Settings::hasKey("sound"));
    // No temporary file is left behind.
    int files = 0;
    for (auto& f : fs::directory_iterator(dir))
        files += f.path().filename() == "settings.json" ? 0 : 1;
    EXPECT_EQ(files, 0);
}

// A reader that keeps what it read until the count moves must see every change and
// may skip every write that changed nothing.
TEST_F(StoredSettings, ChangeCountMovesOnlyWhenAValueChanges) {
    // The steps run in order on the same store: "the same value again" is only that because the
    // step before it set 1.
    struct Step {
        const char* what;
        std::function<void()> act;
        bool moves;
    };
    const Step steps[] = {
        {"a new key", [] { eng::Settings::setInt("sound", 1); }, true},
        {"the same value again", [] { eng::Settings::setInt("sound", 1); }, false},
        {"a new value", [] { eng::Settings::setInt("sound", 2); }, true},
        {"a read", [] { (void)eng::Settings::getInt("sound"); }, false},
        {"a key gone", [] { eng::Settings::deleteKey("sound"); }, true},
        {"an absent key deleted", [] { eng::Settings::deleteKey("sound"); }, false},
        {"a reload", [] { eng::Settings::reload(); }, true},
    };
    for (const Step& s : steps) {
        unsigned before = eng::Settings::changes();
        s.act();
        // Checks only whether the count moved, not by how much. A reload moves it even when the
        // file holds the same values.
        EXPECT_EQ(eng::Settings::changes() != before, s.moves) << s.what;
    }
}

TEST_F(StoredSettings, DamagedFileIsReportedSetAsideAndReplaced) {
    for (const char* bad :
         {"{\"firstPlay\": 1,", "\x00\x01garbage", "[1, 2]", "{\"sound\": \"loud\"}"}) {
        SCOPED_TRACE(bad);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // reload reads it.
        std::ofstream(dir / "settings.json") << bad;
        eng::Settings::reload();
        EXPECT_TRUE(eng::log::contains("stored settings file"));
        EXPECT_FALSE(eng::Settings::hasKey("sound"));
        EXPECT_TRUE(fs::exists(dir / "settings.json.damaged"));
        // A fresh file replaces the damaged one, and the next reload must accept it.
        eng::Settings::setInt("sound", 1);
        eng::Settings::reload();
        EXPECT_EQ(eng::Settings::getInt("sound"), 1);
        // Removed so that the next round's check finds a copy made in that round.
        fs::remove(dir / "settings.json.damaged");
    }
}

TEST_F(StoredSettings, ValuesPastThirtyTwoBitsAndHugeFilesAreRefusedNotWrapped) {
    struct Case {
        std::string text;
        // The first case holds both ends of the 32-bit range, and the next two lie one past each
        // end. 18446744073709551615 cut to 32 bits would read as -1. The last is valid JSON but
        // padded with 2 << 20, or 2,097,152, spaces.
        bool kept;
    } cases[] = {
        {R"({"sound": 2147483647, "firstPlay": -2147483648})", true},
        {R"({"sound": 2147483648})", false},
        {R"({"sound": -2147483649})", false},
        {R"({"sound": 18446744073709551615})", false},
        {"{\"sound\": 1, \"pad\": 0" + std::string(2 << 20, ' ') + "}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        // Clears the copy set aside by the case before, which would otherwise satisfy the check
        // for this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "settings.json") << c.text;
        eng::Settings::reload();
        EXPECT_EQ(eng::Settings::hasKey("sound"), c.kept);
        EXPECT_EQ(fs::exists(dir / "settings.json.damaged"), !c.kept);
        if (c.kept) {
            EXPECT_EQ(eng::Settings::getInt("sound"), 2147483647);
        }
    }
}

TEST_F(StoredSettings, ASecondDamagedFileDoesNotOverwriteTheFirstCopy) {
    std::ofstream(dir / "settings.json") << "first damage";
    eng::Settings::reload();
    std::ofstream(dir / "settings.json") << "second damage";
    eng::Settings::reload();
    auto text = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    // The second copy takes a numbered name, so the earlier evidence stays as it was.
    EXPECT_EQ(text(dir / "settings.json.damaged"), "first damage");
    EXPECT_EQ(text(dir / "settings.json.damaged-2"), "second damage");
}
