/*
 * Registers the component and names the three fields a level file can set.
 */
#include "game/level/CampaignLevel.hpp"

ENG_REGISTER(CampaignLevel)

void CampaignLevel::describe(eng::TypeBuilder<CampaignLevel>& t) {
    t.field("number", &CampaignLevel::number)
        .field("setup", &CampaignLevel::setup)
        .field("opening", &CampaignLevel::opening);
}
