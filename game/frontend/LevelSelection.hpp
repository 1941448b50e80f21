#pragma once
// The campaign level screen: one button per level, the highest unlocked level
// preselected, a preview picture per level and play. Only levels that are both
// unlocked and made can be chosen: a level without its file under
// assets/levels/ (Level<n>.json, counted from 1 without gaps) shows "coming
// soon", a level past the unlocked ones shows that it is locked. The chosen
// level is the run value RunValues::CurrentLevel.
//
// Each level button has the selection highlight as child 0, and may have the
// children "Lock" (shown while locked) and "Soon" (shown while not yet made).
#include <vector>

#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/render/image.hpp"

namespace eng::ui {
class Button;
class Image;
class Text;
}  // namespace eng::ui

class LevelSelection : public eng::Component {
    ENG_COMPONENT(LevelSelection)

    std::vector<eng::Ref<eng::ui::Button>> levels;  // entry n - 1 for level n
    eng::Ref<eng::ui::Image> levelImage;
    std::vector<eng::AssetRef<eng::Image>> levelSprites;  // the five previews
    eng::Ref<eng::GameObject> activeInnerImage;
    int levelIndex = 0;
    int playableLevels = 0;  // levels made so far; counted when the screen opens
    eng::Ref<eng::ui::Text> levelTitle;
    eng::Ref<eng::GameObject> Loading;
    eng::AssetRef<eng::AudioClip> buttonSound;
    eng::Ref<eng::GameObject> levelClickPanel, selectClickPanel;

    void start() override;
    void update() override;

    void PlayLevel(int n);
    void OnlyForTutorialFirstLevel();
    void PlayGame();
    void back();

    // The preview entry of level n (1..30), or -1 for a number outside.
    static int PreviewOf(int n);
    // The highest level that may be played now.
    int highestPlayable() const;
    // Level files Level1.json, Level2.json, ... under assets/levels/, up to the first gap.
    static int CountMadeLevels();

  private:
    void select(int n);
    bool leaving_ = false;
};
