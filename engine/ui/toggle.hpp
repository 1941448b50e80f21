#pragma once
// An on/off switch: a click flips `isOn`; the check-mark `graphic` shows while it
// is on. `onValueChanged` runs on every change (also when `isOn` was written
// directly, noticed at the next layout).
#include <optional>

#include "engine/core/event_list.hpp"
#include "engine/ui/selectable.hpp"

namespace eng::ui {

class Toggle : public Selectable {
    ENG_COMPONENT(Toggle)
    bool isOn = true;
    Ref<Graphic> checkmark;  // "graphic" in scene files
    EventList onValueChanged;

    void setIsOn(bool on);
    void SetIsOn(bool on) { setIsOn(on); }

    void refreshLook() override;
    void onPointerClick(const PointerData& p) override;

  private:
    std::optional<bool> known_;
};

}  // namespace eng::ui
