// The include rules on a small tree that breaks each of them once, beside the
// includes they allow (a module's own private headers, a library its module links).
#include "tests/layers/layer_rules.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(LayerRules, EachBreachIsNamedWithItsPlaceAndNothingElse) {
    const std::string root = LAYER_FIXTURE;
    auto modules = layers::readModules(root + "/modules.txt");
    ASSERT_EQ(modules.size(), 5u);
    auto faults = layers::check(root, modules, {"math", "platform", "core", "render"});
    std::vector<std::string> expected = {
        "engine/platform/window.cpp:3: includes engine/core/object.hpp: platform sits below "
        "core in the layer order",
        "game/combat/Gun.cpp:3: includes <SDL.h>, a header of PkgConfig::SDL2, which "
        "game_combat does not link",
        "game/combat/Gun.cpp:6: includes engine/core/internal/secret.hpp, a private header of "
        "engine/core",
        "engine/platform/CMakeLists.txt: engine_platform includes modules it does not declare: "
        "engine_core",
        "game/combat/CMakeLists.txt: game_combat includes modules it does not declare: "
        "engine_render",
        "game/data/CMakeLists.txt: game_data declares modules it does not include: "
        "engine_render",
    };
    std::sort(faults.begin(), faults.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(faults, expected);
}

TEST(LayerRules, AComponentCircleInGameIsShownWholeAndItsOwnHeaderIsNone) {
    // Gun.cpp includes Gun.hpp (its own) and Scope.hpp, which includes Gun.hpp back.
    auto circles = layers::gameCircles(LAYER_FIXTURE);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].path, "game/combat/Gun -> game/combat/Scope -> game/combat/Gun");
    EXPECT_EQ(circles[0].members, (std::set<std::string>{"game/combat/Gun", "game/combat/Scope"}));
    // The engine's folders are not part of the game's graph.
    EXPECT_TRUE(layers::gameCircles(std::string(LAYER_FIXTURE) + "/engine").empty());
}

}  // namespace
