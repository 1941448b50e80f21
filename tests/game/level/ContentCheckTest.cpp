// The content checker on copies of the shipped assets (the shipped assets
// themselves are checked by the content.check test): a target under the
// terrain, a dangling reference and a level file listed in the wrong place
// each fail the check with a clear message.
#include <fstream>
#include <sstream>

#include "LevelFixture.hpp"
#include "game/level/ContentCheck.hpp"

namespace {

namespace fs = std::filesystem;

class Check : public LevelWorld {
  protected:
    // A copy of the shipped assets with `from` replaced by `to` in one file.
    std::string copyWith(const std::string& file, const std::string& from, const std::string& to) {
        fs::path copy = dir_ / "assets";
        fs::remove_all(copy);
        fs::copy(fs::path(BRAKENFALL_SOURCE_DIR) / "assets", copy, fs::copy_options::recursive);
        std::ifstream in(copy / file);
        std::stringstream text;
        text << in.rdbuf();
        std::string s = text.str();
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        std::ofstream(copy / file) << s;
        return copy.string();
    }
    int check(const std::string& assets, std::string& out) {
        std::ostringstream o, e;
        std::vector<std::string> args = {"check", "--assets", assets};
        int status = ContentCheck::Run(args, o, e);
        out = o.str() + e.str();
        return status;
    }
};

}  // namespace

TEST_F(Check, ABuriedTargetOrADanglingReferenceFailsWithItsPlace) {
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* where;
        const char* says;
    } cases[] = {
        {"levels/Level1.json", R"("name": "Squad1",
      "position": [-18, 0, 72],)",
         R"("name": "Squad1",
      "position": [-18, -9, 72],)",
         "assets/levels/Level1.json",
         "Levels/Level1/Squad1/SoldierA: this character stands "
         "9.00 under the terrain (feet at -9.00, ground at 0.00) (campaign level 1)"},
        {"levels/Level2.json", R"("Playerpos": "PlayerStart")", R"("Playerpos": "PlayerStrat")",
         "assets/levels/Level2.json",
         "CampaignLevel / setup / Playerpos: dangling reference \"PlayerStrat\""},
        {"scenes/GameplayScene.json", R"("levels/Level29", "levels/Level30")",
         R"("levels/Level29", "levels/Level29")", "assets/scenes/GameplayScene.json",
         "levelFiles[29]: levels/Level29 builds no campaign level 30"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(check(copyWith(c.file, c.from, c.to), out), 1) << out;
        // The place is in the file that holds the fault.
        size_t at = out.rfind(c.says);
        ASSERT_NE(at, std::string::npos) << out;
        size_t line = out.rfind('\n', at) + 1;  // npos + 1 is the first line
        EXPECT_EQ(out.substr(line, out.find(':', line) - line), c.where) << out;
    }
}

TEST_F(Check, AWrongWordIsAUsageError) {
    std::ostringstream o, e;
    std::vector<std::string> args = {"check", "--fast"};
    EXPECT_EQ(ContentCheck::Run(args, o, e), 2);
    EXPECT_NE(e.str().find("usage: brakenfall check [--assets DIR]"), std::string::npos);
}
