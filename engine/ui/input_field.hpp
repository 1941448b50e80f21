#pragma once
// A one-line (or `multiLine`) text entry. A press gives it the focus; typing then
// edits `text` (backspace deletes, return ends the edit of a one-line field, escape
// ends it too) and a press elsewhere takes the focus away. The text shows in
// `textComponent`; `placeholder` shows while the text is empty. `characterLimit`
// counts characters (0: no limit). onValueChanged runs on each edit, onEndEdit when
// the focus goes.
#include <string>

#include "engine/core/event_list.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/text.hpp"

namespace eng::ui {

class InputField : public Selectable {
    ENG_COMPONENT(InputField)
    std::string text;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    int characterLimit = 0;
    bool multiLine = false;
    EventList onValueChanged;
    EventList onEndEdit;

    void SetText(std::string t);
    bool isFocused() const { return focused_; }

    void update() override;
    void refreshLook() override;
    bool wantsFocus() const override { return isInteractable(); }
    void onSelect() override;
    void onDeselect() override;
    void onDisable() override;

  private:
    bool focused_ = false;
    float focusTime_ = 0;
};

}  // namespace eng::ui
