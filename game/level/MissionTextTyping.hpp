#pragma once
// The briefing panel shown, paused, before a level starts: the campaign
// level's story or the mode's task. Its confirm button starts the level.
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"

namespace eng::ui {
class Text;
}

class MissionTextTyping : public eng::Component {
    ENG_COMPONENT(MissionTextTyping)

    eng::Ref<eng::ui::Text> txt;
    std::vector<std::string> story;               // briefing of campaign level n at entry n - 1
    eng::Ref<eng::GameObject> arrowForObjective;  // shown to first-time players

    void awake() override;
    void start() override;
    eng::Routine PlayText();
    void ok();
};
