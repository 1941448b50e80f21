#pragma once
// Small helpers of the level's components: texts and pictures of head-up
// objects, guarded analytics, and the time-span text of the timers.
#include <string>
#include <string_view>

#include "engine/assets/asset_ref.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/color.hpp"
#include "engine/render/image.hpp"

namespace level {

// Shows or hides an object; an absent one is skipped.
void setActive(const eng::Ref<eng::GameObject>& obj, bool on);

// The text widget of `obj` itself, else of its first child that has one
// (inactive children included): "an object that carries a text" and "a panel
// with a text child" are both found.
void setText(eng::GameObject* obj, const std::string& text);
std::string text(eng::GameObject* obj);
void setTextColour(eng::GameObject* obj, eng::Color colour);
void setTextEnabled(eng::GameObject* obj, bool on);
// The picture and the fill of the image widget on `obj`.
void setPicture(eng::GameObject* obj, const eng::AssetRef<eng::Image>& picture);
void setFill(eng::GameObject* obj, float fill);

// Logs an analytics event; a failing service never stops the game.
void logEvent(std::string_view name);

// Whole seconds as "hh:mm:ss", with "d." in front from one day on.
std::string timeSpan(long long seconds);

}  // namespace level
