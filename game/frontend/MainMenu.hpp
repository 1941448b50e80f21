#pragma once
// The main menu: the sound switch (remembered in the stored setting "sound",
// 1 = muted), play (to the mode screen), the gun shop, the rating popup, more
// apps, the settings screen (with the graphics quality and the device memory)
// and the quit confirmation. Escape (the phone's back key) closes the
// open panel, or asks before quitting.
#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace eng::ui {
class Text;
}

class MainMenu : public eng::Component {
    ENG_COMPONENT(MainMenu)

    eng::Ref<eng::GameObject> soundoff;  // shown while the sound is on
    eng::Ref<eng::GameObject> soundon;   // shown while muted
    eng::Ref<eng::GameObject> Rateus;    // the star-rating popup
    eng::Ref<eng::GameObject> deviceInfo;
    eng::Ref<eng::GameObject> quitPanel;
    eng::Ref<eng::GameObject> settingsPanel;
    eng::Ref<eng::GameObject> playButtonClickPanel;  // first-play hint on the play button
    eng::Ref<eng::GameObject> loading;
    eng::AssetRef<eng::AudioClip> buttonSound;
    eng::Ref<eng::ui::Text> balanceText, DiamondText;

    void start() override;
    void update() override;

    void soundonfun();
    void soundoffun();
    void Play();
    void GunSelection();
    void RateUs();
    void MoreApp();
    void QuitPanel();
    void NoQuit();
    void quit();
    void OpenSettings();
    void CloseSettings();
    void SetQuality();
    void SetGraphics(int choice);

    // The quality level of a choice of the quality buttons; -1 for none.
    static int QualityOfChoice(int choice);

  private:
    eng::Routine requestInterstitial();
    void click();
};
