/*
 * Loads scenes whose components refer to files in a temporary assets folder, and checks when the
 * files are read, that equal paths share one object and that errors name the field and the file.
 * Two small components expose one asset reference each, a picture and a text, under the key that
 * the scene JSON uses. TempAssets makes the folder and points the assets root at it, so a test
 * writes its files first and then loads a scene naming them by relative path. The analytics test
 * loads no scene and only borrows the folder for its log.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/text_asset.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/image.hpp"
#include "engine/services/analytics.hpp"
#include "fixture.hpp"

namespace fs = std::filesystem;

namespace {
// The smallest component that can hold a picture, so a test can look at the reference itself with
// no renderer involved.
class Pictured : public eng::Component {
    ENG_COMPONENT(Pictured)
    eng::AssetRef<eng::Image> picture;
};
// The string is both the key in the scene JSON and the last step of the path in load errors, as in
// objects[0].components[0].picture.
void Pictured::describe(eng::TypeBuilder<Pictured>& t) { t.field("picture", &Pictured::picture); }
ENG_REGISTER(Pictured)

class Catalogued : public eng::Component {
    ENG_COMPONENT(Catalogued)
    eng::AssetRef<eng::TextAsset> jsonFile;
};
// Keep this key in step with the scenes and the error text below, which both spell it out.
void Catalogued::describe(eng::TypeBuilder<Catalogued>& t) {
    t.field("jsonFile", &Catalogued::jsonFile);
}
ENG_REGISTER(Catalogued)

struct TempAssets : World {
    // The process id in the name keeps test programs running at the same time out of each other's
    // files.
    fs::path dir;
    void SetUp() override {
        World::SetUp();
        dir = fs::temp_directory_path() / ("brakenfall-assets-" + std::to_string(::getpid()));
        fs::create_directories(dir / "pictures");
        eng::paths::setAssetsRoot(dir.string());
    }
    // The world is torn down first, while the files its scene refers to still exist, and the
    // folder goes last with everything in it, the pipe included.
    void TearDown() override {
        World::TearDown();
        fs::remove_all(dir);
    }
};
}  // namespace

TEST_F(TempAssets, AssetReferencesLoadOnceAndNameBadFiles) {
    eng::Image red(2, 2, eng::Color::red());
    ASSERT_TRUE(red.savePng((dir / "pictures/red.png").string()));
    std::ofstream(dir / "pictures/broken.png") << "not a picture";
    load(
        R"({"objects": [{"name": "A", "components": [{"type": "Pictured", "picture": "pictures/red.png"}]},
                         {"name": "B", "components": [{"type": "Pictured", "picture": "pictures/red.png"}]}]})");
    auto* a = comp<Pictured>("A");
    ASSERT_TRUE(a->picture);
    EXPECT_EQ(a->picture->width, 2);
    EXPECT_EQ(a->picture->pixel(1, 1), eng::Color::red());
    // Compares addresses, not pixels: two equal but separate pictures would fail.
    EXPECT_EQ(a->picture.get(), comp<Pictured>("B")->picture.get()) << "shared, loaded once";
    // One file exists but holds no picture, the other does not exist. Both must make load() throw,
    // so the line after it is reached only when a bad file was accepted.
    for (const char* bad : {"pictures/broken.png", "pictures/none.png"}) {
        try {
            load(
                std::string(
                    R"({"objects": [{"name": "C", "components": [{"type": "Pictured", "picture": ")") +
                bad + "\"}]}]}");
            ADD_FAILURE() << bad << " loaded";
        } catch (const eng::LoadError& e) {
            // The message must lead from the object through the component and field to the file,
            // such as objects[0].components[0].picture: assets/pictures/none.png.
            EXPECT_NE(std::string(e.what()).find(
                          std::string("objects[0].components[0].picture: assets/") + bad),
                      std::string::npos)
                << e.what();
        }
    }
}

// A scene holds pictures it may never show: a picture file is checked when the scene
// loads and decoded when first asked for. A file that passes the check but cannot be
// decoded leaves the picture empty, with the file named in the log; a pipe is refused
// at once, never waited on.
TEST_F(TempAssets, PicturesAreCheckedOnLoadAndDecodedOnFirstUse) {
    eng::Image red(2, 2, eng::Color::red());
    ASSERT_TRUE(red.savePng((dir / "pictures/red.png").string()));
    std::string bytes;
    ASSERT_TRUE(eng::paths::readFile((dir / "pictures/red.png").string(), bytes));
    // A PNG's signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes keep them whole and
    // cut off the picture data. That is enough to pass the check on load and too little to decode.
    std::ofstream(dir / "pictures/cut.png", std::ios::binary) << bytes.substr(0, 40);
    // Nothing opens this pipe for writing, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo((dir / "pictures/pipe.png").c_str(), 0600), 0);
    load(
        R"({"objects": [{"name": "A", "components": [{"type": "Pictured", "picture": "pictures/cut.png"}]}]})");
    // The order of these three checks matters: testing the picture in the second is its first use
    // and sets off the decoding, which writes the log line that the third looks for.
    EXPECT_FALSE(eng::log::contains("cut.png")) << "not decoded before it is used";
    EXPECT_FALSE(comp<Pictured>("A")->picture);
    EXPECT_TRUE(eng::log::contains("assets/pictures/cut.png: cannot read the picture"));
    try {
        load(
            R"({"objects": [{"name": "B", "components": [{"type": "Pictured", "picture": "pictures/pipe.png"}]}]})");
        ADD_FAILURE() << "a pipe loaded";
    } catch (const eng::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "assets/pictures/pipe.png: cannot read the picture: not a regular file"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(TempAssets, TextFieldsHoldTheFileAsWritten) {
    fs::create_directories(dir / "catalogue");
    // Line ends, UTF-8 and even a zero byte come through untouched.
    using namespace std::string_literals;
    // The s suffix makes a std::string of the literal's full length. Built from a plain character
    // pointer, the text would end at the zero byte and lose the tail.
    const std::string written = "{\"Items\": [\r\n  {\"name\": \"Gew\xc3\xa4hr\"}]}\n\0tail"s;
    {
        // Binary mode keeps the line ends as given, and the block closes the stream so that the
        // whole text is in the file before the scene loads.
        std::ofstream out(dir / "catalogue/guns.json", std::ios::binary);
        out.write(written.data(), static_cast<std::streamsize>(written.size()));
    }
    load(
        R"({"objects": [{"name": "Shop", "components": [{"type": "Catalogued", "jsonFile": "catalogue/guns.json"}]},
                         {"name": "Panel", "components": [{"type": "Catalogued", "jsonFile": "catalogue/guns.json"}]}]})");
    auto* shop = comp<Catalogued>("Shop");
    ASSERT_TRUE(shop->jsonFile);
    EXPECT_EQ(shop->jsonFile->text, written);
    // The path stays as the scene wrote it, relative to the assets root; the assets/ prefix
    // appears in error messages.
    EXPECT_EQ(shop->jsonFile.path(), "catalogue/guns.json");
    EXPECT_EQ(shop->jsonFile.get(), comp<Catalogued>("Panel")->jsonFile.get()) << "loaded once";
    try {
        load(
            R"({"objects": [{"name": "C", "components": [{"type": "Catalogued", "jsonFile": "catalogue/none.json"}]}]})");
        ADD_FAILURE() << "a missing text file loaded";
    } catch (const eng::LoadError& e) {
        // Unlike a picture that fails to decode, a missing text file already fails the load.
        EXPECT_NE(std::string(e.what()).find("jsonFile: assets/catalogue/none.json"),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(TempAssets, LocalAnalyticsAppendsOneLinePerEvent) {
    std::string file = (dir / "analytics.jsonl").string();
    eng::LocalAnalytics a(file);
    a.logEvent("CampaignMode");
    a.logEvent("Campaign_Start_Level1");
    // The log is read while the analytics object is still alive, so each event has to reach the
    // file by the time logEvent() returns, not when the object is destroyed.
    std::ifstream in(file);
    std::string l1, l2, l3;
    std::getline(in, l1);
    std::getline(in, l2);
    // A failed third read shows that two events made exactly two lines.
    EXPECT_FALSE(std::getline(in, l3));
    // rfind with position 0 matches only at the start of the line, which leaves the changing time
    // value out of the comparison.
    EXPECT_EQ(l1.rfind("{\"event\": \"CampaignMode\", \"time\": ", 0), 0u) << l1;
    EXPECT_EQ(l2.rfind("{\"event\": \"Campaign_Start_Level1\"", 0), 0u) << l2;
}
