#pragma once
// The hunting objective cycle: fifteen fixed objectives, each asking for a
// number of kills of each of three creature kinds, shown as an icon and a
// counter per kind. Met objectives move on to the next at once (after the
// fifteenth comes the first again); a kill the objective does not ask for is
// a miss. Its object is activated when a hunting level starts.
#include <array>
#include <string>
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/image.hpp"
#include "game/level/TargetsInLane.hpp"

class ObjectiveManager : public eng::Component {
    ENG_COMPONENT(ObjectiveManager)

    static constexpr int kLanes = 3;
    static constexpr int kObjectives = 15;
    // Kills per lane of each objective; objective n is row n - 1.
    static constexpr std::array<std::array<int, kLanes>, kObjectives> kTable{{
        {1, 0, 0},
        {0, 1, 0},
        {0, 0, 1},
        {1, 1, 0},
        {0, 1, 1},
        {1, 1, 1},
        {2, 0, 1},
        {2, 2, 1},
        {2, 3, 2},
        {3, 3, 3},
        {1, 0, 4},
        {3, 4, 2},
        {2, 5, 2},
        {0, 0, 3},
        {2, 0, 5},
    }};

    static eng::Ref<ObjectiveManager> instance;

    std::vector<std::vector<int>> targetsCount;            // the table, built when first active
    int count = 0;                                         // index of the next objective, 0 to 14
    std::vector<std::string> targetNames;                  // creature kind per lane
    std::vector<eng::Ref<eng::GameObject>> targetImages;   // icon per lane, with a count text child
    std::vector<eng::AssetRef<eng::Image>> targetSprites;  // icon picture per lane
    std::vector<TargetsInLane> targetsInLine;

    void start() override;

    void GenerateObjective();
    void ObjectiveTargetKilled(eng::GameObject& obj);
    eng::Routine HuntingTargetComplete();
    eng::Routine HuntingTargetMissed();

  private:
    void showLane(size_t lane);
};
