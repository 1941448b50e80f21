#pragma once
// The mode screen: campaign, hunting or survival. Hunting opens once more than
// 10 campaign levels are unlocked, survival once more than 20; below that the
// mode's lock shows what unlocks it and no control can choose the mode.
// Confirming writes "Cutscene" and goes on to the level screen (campaign) or
// straight into the level, one second later. The chosen mode is the run value
// RunValues::modeType, which the level reads after this screen is gone.
#include <string>
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/render/image.hpp"
#include "game/data/RunValues.hpp"

namespace eng::ui {
class Image;
class Text;
}  // namespace eng::ui

struct SelectedModes {
    ENG_RECORD(SelectedModes)
    eng::AssetRef<eng::Image> modeImage;
    std::string modeDesc;
};

class ModeSelection : public eng::Component {
    ENG_COMPONENT(ModeSelection)

    // The levels that must be unlocked before hunting and survival open.
    static constexpr int kHuntingLevels = 11;
    static constexpr int kSurvivalLevels = 21;

    std::vector<eng::Ref<eng::GameObject>> selectImages;  // by ModeType
    eng::Ref<eng::ui::Image> modeImage;
    eng::Ref<eng::ui::Text> modeDescription;
    std::vector<SelectedModes> selectedModes;  // by ModeType
    eng::Ref<eng::GameObject> Loading;
    eng::AssetRef<eng::AudioClip> buttonSound;
    eng::Ref<eng::GameObject> campaignClickPanel, selectClickPanel;
    eng::Ref<eng::GameObject> huntingLock, survivalLock;

    void awake() override;
    void start() override;
    void update() override;

    void SelectSurvivalMode();
    void SelectHunterMode();
    void SelectCampaign();
    void Select();
    void BackBtn();

    // Whether the record's unlocked levels open the mode.
    static bool IsOpen(ModeType m, int levelsUnlocked);

  private:
    void choose(ModeType m);
    eng::Routine confirm();
    bool leaving_ = false;
};
