// Writing object trees back as template files: the layout people read, only
// what differs from the defaults, rotations as authored, and a text that loads
// back into the same tree (the shipped templates included).
#include <cstdio>
#include <filesystem>

#include "engine/assets/field_text.hpp"
#include "fixture.hpp"

namespace {

// Parses under the name "test" and hands back owning pointers; the root of the tree comes first.
struct Writer : World {
    static std::vector<std::unique_ptr<eng::GameObject>> read(const std::string& text) {
        return eng::loadTemplateText(text, "test");
    }
};

// Every object, transform, component and field of a tree, in order.
std::string everything(const eng::GameObject& g) {
    const eng::Transform& t = g.transform();
    eng::Vec3 p = t.localPosition(), s = t.localScale();
    eng::Quat q = t.localRotation();
    // Five decimals let tiny rounding differences from the trip through text pass, while a real
    // change of pose still shows. Position, rotation and scale are local, as a template stores
    // them.
    char pose[200];
    std::snprintf(pose, sizeof pose, "%.5f %.5f %.5f | %.5f %.5f %.5f %.5f | %.5f %.5f %.5f", p.x,
                  p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z);
    std::string out = g.name + " " + g.tag() + " " + std::to_string(g.layer) +
                      (g.activeSelf() ? " on " : " off ") + pose + "\n";
    for (auto& c : g.components()) {
        out += "  " + c->type().name + (c->enabled() ? "" : " (disabled)") + "\n";
        // Takes the fields from the type's registration, defaults included, so a value the writer
        // wrongly leaves out shows up as a difference.
        for (const eng::FieldInfo* f : c->type().allFields())
            out += "    " + f->name + " = " + eng::fieldToText(*f, f->in(c.get())) + "\n";
    }
    for (eng::Transform* child : t.children()) out += everything(child->gameObject());
    return out;
}

}  // namespace

TEST_F(Writer, WritesOnlyWhatDiffersInTheCompactLayoutWithRotationsAsAuthored) {
    // Thirty entries are too long for one line and force the writer to wrap the list.
    std::string lids;
    for (int i = 0; i < 30; ++i) lids += std::string(i ? ", " : "") + "\"Lid\"";
    // maxHp 100 and label "probe" equal the defaults and must vanish from the output. The fields
    // are given out of order on purpose: the writer puts point and list before armed.
    auto tree = read(R"({"name": "Crate", "rotation": [0, -3, 0], "components": [
        {"type": "RefHolder", "maxHp": 100, "armed": true, "point": "Lid", "list": [)" +
                     lids + R"(]},
        {"type": "LifecycleProbe", "enabled": false, "label": "probe"}],
      "children": [{"name": "Lid", "tag": "Top", "position": [0, 0.03, 0], "rotation": [10, 370, 0]}]})");
    // A row of thirteen lids ends at column 98, and a fourteenth would take it to 105, so the
    // thirty split into 13, 13 and 4. Short objects stay on one line.
    const std::string expected = R"({
  "name": "Crate",
  "rotation": [0, -3, 0],
  "components": [
    {
      "type": "RefHolder",
      "point": "Lid",
      "list": [
        "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid",
        "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid", "Lid",
        "Lid", "Lid", "Lid", "Lid"
      ],
      "armed": true
    },
    {"type": "LifecycleProbe", "enabled": false}
  ],
  "children": [{"name": "Lid", "tag": "Top", "position": [0, 0.03, 0], "rotation": [10, 370, 0]}]
}
)";
    // The angles must come from what was authored: as a rotation, 370 degrees equals 10 and could
    // not be told apart from it.
    EXPECT_EQ(eng::templateText(*tree.front()), expected);
    // A copy keeps the authored angles too.
    auto copy = eng::Engine::get().cloneTree(*tree.front());
    EXPECT_EQ(eng::templateText(*copy.front()), expected);
}

TEST_F(Writer, EveryShippedTemplateLoadsBackTheSame) {
    namespace fs = std::filesystem;
    std::vector<std::string> files = {"templates/Gun.json"};  // the fixture: every kind of field
    // Set before the search, because the paths are listed under this root and then stored relative
    // to it.
    eng::paths::setAssetsRoot(std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
    for (const char* dir : {"templates", "levels"})
        for (auto& e : fs::recursive_directory_iterator(eng::paths::asset(dir)))
            if (e.path().extension() == ".json")
                files.push_back(fs::relative(e.path(), eng::paths::assetsRoot()).string());
    for (const std::string& file : files) {
        // The fixture lives under the test assets and the others under the shipped ones, so the
        // root is switched for each file. It has to stay in place for read as well, since the
        // written text may name other templates.
        eng::paths::setAssetsRoot(file == files.front()
                                      ? BRAKENFALL_TEST_ASSETS
                                      : std::string(BRAKENFALL_SOURCE_DIR) + "/assets");
        auto original = eng::loadTemplateFile(file);
        std::string text = eng::templateText(*original.front());
        auto again = read(text);
        // Compares the trees, not the texts: a field the writer drops would be missing from both
        // texts and go unnoticed.
        EXPECT_EQ(everything(*again.front()), everything(*original.front())) << file;
    }
}
