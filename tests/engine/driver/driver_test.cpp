/*
 * Runs text steps through a Driver against a small object tree and checks the string each one
 * returns, which is empty on success and otherwise gives the reason for failure. The table covers
 * how a path with stars is matched one level at a time, starting at the roots.
 */
#include <sstream>

#include "engine/driver/driver.hpp"
#include "tests/support/scene_test.hpp"

namespace {
struct DriverSteps : SceneTest {
    // The engine is shared by the tests, so objects left over from another one would add to the
    // counts.
    void SetUp() override { eng::Engine::get().clearScene(true); }
    void TearDown() override { eng::Engine::get().clearScene(true); }
};
}  // namespace

TEST_F(DriverSteps, CountMatchesPathsWithAStarForAnyOneName) {
    load(R"({"objects": [
      {"name": "Levels", "children": [
        {"name": "L1", "children": [{"name": "Guard"}, {"name": "Camp", "children": [{"name": "Guard", "active": false}]}]},
        {"name": "L2", "children": [{"name": "Guard"}]}]},
      {"name": "Guard"}]})");
    std::ostringstream out;
    eng::Driver d(0.02f, out);
    struct Case {
        const char* line;
        const char* failure;  // empty when the step passes
    } cases[] = {
        {"expect count Levels/*/Guard 2", ""},
        {"expect count Levels/L1/*/Guard 1", ""},  // inactive objects count
        {"expect count */Guard 0", ""},            // "*" is one name, not several
        {"expect count */*/Guard 2", ""},
        {"expect count Guard 1", ""},  // a root only
        {"expect count Levels/* 2", ""},
        {"expect count Levels/L1/Guard 2", "1 objects match \"Levels/L1/Guard\""},
        {"expect count Levels/L1 many", "usage: expect count PATH N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(d.runLine(c.line), c.failure);
    }
    // The test runs no frame after this call, yet the count must already drop from 2 to 1.
    eng::destroy(*at("Levels/L2/Guard"));
    EXPECT_EQ(d.runLine("expect count Levels/*/Guard 1"), "") << "one being destroyed is gone";
}
