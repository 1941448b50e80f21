// The campaign target counter: three slots, a fourth kind refused.
#include "LevelFixture.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/image.hpp"
#include "game/level/LevelHelpers.hpp"
#include "game/level/TargetCountManager.hpp"

namespace {

// The slots start inactive with "?" as text, so a slot found active with a number proves that
// SetTarget both switched it on and wrote its count.
constexpr const char* kCounter = R"({"objects": [
  {"name": "Counter", "components": [{"type": "TargetCountManager", "targetImages": [
      "Counter/Slot1", "Counter/Slot2", "Counter/Slot3"]}],
   "children": [
     {"name": "Slot1", "active": false, "components": [{"type": "Image"}],
      "children": [{"name": "Count", "components": [{"type": "Text", "text": "?"}]}]},
     {"name": "Slot2", "active": false, "components": [{"type": "Image"}],
      "children": [{"name": "Count", "components": [{"type": "Text", "text": "?"}]}]},
     {"name": "Slot3", "active": false, "components": [{"type": "Image"}],
      "children": [{"name": "Count", "components": [{"type": "Text", "text": "?"}]}]}]}]})";

class Counter : public LevelWorld {};

}  // namespace

TEST_F(Counter, PlacesThreeKindsAndOnlyLogsAFourth) {
    load(kCounter);
    auto* tc = comp<TargetCountManager>("Counter");
    ASSERT_TRUE(tc);
    eng::AssetRef<eng::Image> picture;
    picture.setPath("pictures/hud/officer.png");
    // Slots fill in call order: 2 goes to Slot1, 1 to Slot2 and 4 to Slot3.
    for (int n : {2, 1, 4}) tc->SetTarget(picture, n);
    const char* message = "<color=red> Max 3 targets are allowed </color>";
    // Checked before the fourth call, so that the message found afterwards can only come from that
    // call.
    EXPECT_FALSE(eng::log::contains(message));
    tc->SetTarget(picture, 7);
    EXPECT_TRUE(eng::log::contains(message));
    // The refused call must not raise the count, which would then run past the three slots.
    EXPECT_EQ(tc->count, 3);
    const char* shown[] = {"2", "1", "4"};
    for (int i = 0; i < 3; ++i) {
        std::string slot = "Counter/Slot" + std::to_string(i + 1);
        EXPECT_TRUE(at(slot)->activeSelf()) << slot;
        EXPECT_EQ(level::text(at(slot)), shown[i]) << slot;
        EXPECT_EQ(at(slot)->getComponent<eng::ui::Image>()->sprite.path(),
                  "pictures/hud/officer.png");
    }
    // Updates reach the slot at the index; one past the three changes nothing.
    tc->UpdateTarget(1, 0);
    tc->UpdateTarget(3, 9);
    tc->UpdateTarget(-1, 9);
    // Indexes start at zero while slot names start at one, so index 1 is Slot2. Slot3 still
    // reading 4 shows that index 3 was not clamped to the last slot.
    EXPECT_EQ(level::text(at("Counter/Slot2")), "0");
    EXPECT_EQ(level::text(at("Counter/Slot3")), "4");
}
