#pragma once
// The terms screen, first screen of the game. The terms and privacy panel
// shows; its accept button appears after 2 seconds. Accepting starts the first
// advertisement requests (small banner 2 s later, large banner 1 s after that)
// and opens the main menu 2 s later. The acceptance is remembered in the
// stored setting "termsAccepted": a later start makes the same requests and
// passes straight on to the main menu.
#include "engine/assets/asset_ref.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

class termandcondition : public eng::Component {
    ENG_COMPONENT(termandcondition)

    // Set by the main menu the first time it opens in this process.
    static inline bool firstLaunch = false;

    eng::Ref<eng::GameObject> privacypolicyPannel;
    eng::Ref<eng::GameObject> Accept;  // hidden until 2 s have passed
    eng::Ref<eng::GameObject> loadingAdPanel;
    eng::AssetRef<eng::AudioClip> buttonSound;

    void start() override;
    void Accepted();

  private:
    eng::Routine showAccept();
    eng::Routine requestAds();
    eng::Routine openMainMenu();
    eng::Routine passOn();
    bool accepted_ = false;
};
