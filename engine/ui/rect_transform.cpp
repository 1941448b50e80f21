/*
 * Answers where a UI object was laid out on screen. The layout stores rectangles in each
 * RectTransform; the getters here read them back, first having hidden objects placed, and rectOf()
 * extends the answer to objects without a RectTransform by searching their ancestors.
 */
#include "engine/ui/rect_transform.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/internal/ui_layout.hpp"

namespace eng::ui {

ENG_REGISTER(RectTransform)

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

void RectTransform::stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

const Rect& RectTransform::rect() const {
    // Hidden objects are skipped by the layout, so their stored rectangle may be out of date until
    // this call.
    if (!shown_) UiLayout::placeHidden();
    return rect_;
}

float RectTransform::scale() const {
    if (!shown_) UiLayout::placeHidden();
    return scale_;
}

bool RectTransform::foundUnderCanvas() const {
    // Both tests are needed: the tag says the last walk reached this object, asFound() that the
    // hierarchy has not changed since.
    return foundAt_ == UiLayout::foundTag() && UiLayout::asFound();
}

bool rectOf(const GameObject& obj, Rect& out, float* scale) {
    // The common case (a graphic drawn each frame) without walking up the hierarchy.
    if (auto* r = obj.getComponent<RectTransform>(); r && r->foundUnderCanvas()) {
        out = r->rect();
        if (scale) *scale = r->scale();
        return true;
    }
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        const GameObject& g = t->gameObject();
        // A canvas inside another fails isRoot() and is handled like any other element.
        if (auto* c = g.getComponent<Canvas>(); c && c->isRoot()) {
            out = c->screenRect();
            if (scale) *scale = c->scaleFactorNow();
            return true;
        }
        if (auto* r = g.getComponent<RectTransform>()) {
            // Only laid out when a canvas is above it.
            for (const Transform* up = t->parent(); up; up = up->parent())
                if (auto* c = up->gameObject().getComponent<Canvas>(); c && c->isRoot()) {
                    out = r->rect();
                    if (scale) *scale = r->scale();
                    return true;
                }
            // The loop above has already searched the remaining ancestors for a root canvas, so
            // climbing further could not find one.
            return false;
        }
    }
    return false;
}

}  // namespace eng::ui
