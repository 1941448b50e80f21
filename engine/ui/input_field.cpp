/*
 * Edits a UTF-8 string from typed input while the field has the focus, and shows it through the
 * linked graphics. onSelect() and onDeselect() turn editing and text input on and off. update()
 * applies the typed characters and gives up the focus through UiSystem, leaving `focused_` to
 * onDeselect().
 */
#include "engine/ui/input_field.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/text_layout.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng::ui {

ENG_REGISTER(InputField)

void InputField::describe(TypeBuilder<InputField>& t) {
    t.base<Selectable>()
        .field("text", &InputField::text)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("characterLimit", &InputField::characterLimit)
        .field("multiLine", &InputField::multiLine)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .op("SetText", &InputField::SetText);
}

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once.
size_t countChars(const std::string& s) {
    size_t n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}
// Drops continuation bytes up to and including their lead byte, so that no half character stays
// behind.
void popChar(std::string& s) {
    while (!s.empty()) {
        bool lead = (static_cast<unsigned char>(s.back()) & 0xC0) != 0x80;
        s.pop_back();
        if (lead) break;
    }
}
}  // namespace

// Equal text returns before the event, so a handler that sets the same value again does not start
// another round. `characterLimit` is not applied here.
void InputField::SetText(std::string t) {
    if (t == text) return;
    text = std::move(t);
    onValueChanged.invoke();
}

void InputField::update() {
    if (!focused_) return;
    if (!isInteractable() || Input::getKeyDown(Key::Escape)) {
        UiSystem::setFocus(nullptr);
        return;
    }
    const std::string& typed = Input::inputString();
    bool changed = false, done = false;
    // decodeUtf8 moves `i` past the character, so start to i spans its bytes. Input after the
    // return that ends a one-line edit is dropped.
    for (size_t i = 0; i < typed.size() && !done;) {
        size_t start = i;
        int cp = decodeUtf8(typed, i);
        if (cp == '\b') {
            if (!text.empty()) {
                popChar(text);
                changed = true;
            }
        } else if (cp == '\n' || cp == '\r') {
            // A multi-line field at its limit takes neither branch: the return is ignored and the
            // focus stays.
            if (multiLine &&
                (characterLimit <= 0 || countChars(text) < static_cast<size_t>(characterLimit))) {
                text += '\n';
                changed = true;
            } else if (!multiLine) {
                done = true;
            }
        } else if (cp >= 32 && cp != 127 && cp != 0xFFFD) {
            if (characterLimit <= 0 || countChars(text) < static_cast<size_t>(characterLimit)) {
                text.append(typed, start, i - start);
                changed = true;
            }
        }
    }
    // One event covers all edits of this pass, and it runs before the focus is given up.
    if (changed) onValueChanged.invoke();
    if (done) UiSystem::setFocus(nullptr);
}

void InputField::refreshLook() {
    Selectable::refreshLook();
    if (Text* t = textComponent.get()) {
        t->text = text;
        // Blinks twice a second from the moment the field got the focus.
        bool on = focused_ && std::fmod(Time::unscaledTime() - focusTime_, 1.0f) < 0.5f;
        // At 2.3 s after the focus came the remainder 0.3 shows the caret; at 2.7 s it is hidden.
        t->setCaretVisible(on);
    }
    if (Graphic* p = placeholder.get()) p->setAlpha(text.empty() ? 1.0f : 0.0f);
}

void InputField::onSelect() {
    focused_ = true;
    focusTime_ = Time::unscaledTime();
    Input::setTextInputWanted(true);
}

void InputField::onDeselect() {
    // Keeps onEndEdit to one run for each time the field had the focus.
    if (!focused_) return;
    focused_ = false;
    Input::setTextInputWanted(false);
    if (Text* t = textComponent.get()) t->setCaretVisible(false);
    onEndEdit.invoke();
}

void InputField::onDisable() {
    Selectable::onDisable();
    if (focused_) UiSystem::setFocus(nullptr);
}

}  // namespace eng::ui
