/*
 * Wraps access to optional scene parts in null tests, and reads two pieces of player progress: one
 * from the SingltonClass record, one from the settings.
 */
#include "game/frontend/ScreenHelpers.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/platform/settings.hpp"
#include "engine/ui/text.hpp"
#include "game/data/SettingsKeys.hpp"
#include "game/data/SingltonClass.hpp"

void PlayButtonSound(const eng::Component& screen, const eng::AssetRef<eng::AudioClip>& clip) {
    if (!clip) return;
    if (auto* source = screen.getComponent<eng::AudioSource>()) source->playOneShot(clip, 1);
}

void show(const eng::Ref<eng::GameObject>& part, bool on) {
    if (part) part->setActive(on);
}

// Asks for the state in the hierarchy, not the part's own flag, so a part under a hidden parent
// counts as not shown.
bool shown(const eng::Ref<eng::GameObject>& part) { return part && part->activeInHierarchy(); }

void setText(const eng::Ref<eng::ui::Text>& part, std::string text) {
    if (part) part->text = std::move(text);
}

int levelsUnlocked() {
    return SingltonClass::Instance ? SingltonClass::Instance->data.levelsUnlocked : 1;
}

bool firstPlay() { return eng::Settings::getInt(SettingsKeys::firstPlay) == 0; }
