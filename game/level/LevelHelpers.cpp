/*
 * Null-tolerant shortcuts for changing head-up objects, plus guarded event logging and time
 * formatting. The text functions go through one lookup that also searches children, while the
 * picture and fill functions look only at the object itself. A missing object or widget turns a
 * setter into a no-op.
 */
#include "game/level/LevelHelpers.hpp"

#include <cstdio>
#include <exception>

#include "engine/services/analytics.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace level {

void setActive(const eng::Ref<eng::GameObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

namespace {
eng::ui::Text* textOf(eng::GameObject* obj) {
    return obj ? obj->getComponentInChildren<eng::ui::Text>(true) : nullptr;
}
}  // namespace

void setText(eng::GameObject* obj, const std::string& text) {
    if (auto* t = textOf(obj)) t->text = text;
}

// Gives an empty string both when no text widget is found and when the widget's text is empty, so
// a caller can't tell the two apart.
std::string text(eng::GameObject* obj) {
    auto* t = textOf(obj);
    return t ? t->text : std::string();
}

void setTextColour(eng::GameObject* obj, eng::Color colour) {
    if (auto* t = textOf(obj)) t->color = colour;
}

void setTextEnabled(eng::GameObject* obj, bool on) {
    if (auto* t = textOf(obj)) t->setEnabled(on);
}

void setPicture(eng::GameObject* obj, const eng::AssetRef<eng::Image>& picture) {
    if (auto* img = obj ? obj->getComponent<eng::ui::Image>() : nullptr) img->sprite = picture;
}

void setFill(eng::GameObject* obj, float fill) {
    if (auto* img = obj ? obj->getComponent<eng::ui::Image>() : nullptr) img->fillAmount = fill;
}

void logEvent(std::string_view name) {
    try {
        eng::Analytics::get().logEvent(name);
    } catch (const std::exception&) {
        // Analytics never stops the game.
    }
}

// Negative input counts as zero. For example, 3725 gives "01:02:05", and 90061 gives "1.01:01:01"
// because a full day moves out of the hours.
std::string timeSpan(long long seconds) {
    if (seconds < 0) seconds = 0;
    long long days = seconds / 86400;
    int h = static_cast<int>(seconds / 3600 % 24), m = static_cast<int>(seconds / 60 % 60),
        s = static_cast<int>(seconds % 60);
    char buf[48];
    if (days > 0)
        std::snprintf(buf, sizeof buf, "%lld.%02d:%02d:%02d", days, h, m, s);
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}

}  // namespace level
