#pragma once
// Makes walkers (people, animals) from templates at generation points, one
// attempt a second while generation is allowed and fewer than
// `maxObsAtATime` of its walkers live, until `TotalObjectGen` attempts are
// made. A generated walker that is gone (shot, destroyed) stops counting as
// alive by itself; ObjDestroyed does the same for scene events.
#include <string>
#include <vector>

#include "engine/assets/template_ref.hpp"
#include "engine/core/game_object.hpp"

struct WalkPoints {
    ENG_RECORD(WalkPoints)
    std::vector<eng::Ref<eng::Transform>> points;
};

struct ObjectRoot {
    ENG_RECORD(ObjectRoot)
    std::vector<WalkPoints> walkPoints;
    eng::Ref<eng::Transform> targetPos;
    eng::Ref<eng::Transform> generatePoint;
};

class GeneratePoints : public eng::Component {
    ENG_COMPONENT(GeneratePoints)

    struct Op {
        static constexpr eng::OpName WalkAndRun{"WalkAndRun"};
    };

    std::vector<eng::TemplateRef> generateObjects;
    std::string objId;
    int maxObsAtATime = 1;
    int totalObjs2Gen = 0;   // attempts made
    int TotalObjectGen = 3;  // attempts before it stops
    std::vector<ObjectRoot> objectRoot;
    float walkSpeed = 1;
    float runSpeed = 2.3f;
    int aliveObjs = 0;
    eng::Ref<eng::Transform> parent;  // where the walkers live; none: the scene root
    std::vector<eng::Ref<eng::GameObject>> generated;  // walkers still counted alive

    void awake() override;
    void WalkAndRun();
    void ObjDestroyed(const std::string& parm);

  private:
    bool warned_ = false;
};
