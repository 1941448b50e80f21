/*
 * Keeps the child controls on the side the stored choice asks for. Enabling and every update
 * compare that choice with mirrored, and a difference flips the layout once.
 */
#include "game/combat/ControlsLayout.hpp"

#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/data/PlayerOptions.hpp"

ENG_REGISTER(ControlsLayout)

void ControlsLayout::describe(eng::TypeBuilder<ControlsLayout>& t) {
    t.field("mirrored", &ControlsLayout::mirrored).field("keepOrder", &ControlsLayout::keepOrder);
}

void ControlsLayout::onEnable() { follow(); }
void ControlsLayout::update() { follow(); }

void ControlsLayout::follow() {
    if (PlayerOptions::on(PlayerOptions::leftHanded) != mirrored) mirror();
}

// Each control's place measured from the other side: anchors, pivot and offset
// turn about the middle of the screen. Mirroring twice gives the layout back.
void ControlsLayout::mirror() {
    mirrored = !mirrored;
    for (eng::Transform* child : transform().children()) {
        auto* rt = child->gameObject().getComponent<eng::ui::RectTransform>();
        if (!rt) continue;
        // Saved because the next line overwrites it: anchors 0.8 to 1 become 0 to 0.2, a pivot of
        // 1 becomes 0 and an offset of -40 becomes 40.
        float minX = rt->anchorMin.x;
        rt->anchorMin.x = 1 - rt->anchorMax.x;
        rt->anchorMax.x = 1 - minX;
        rt->pivot.x = 1 - rt->pivot.x;
        rt->anchoredPosition.x = -rt->anchoredPosition.x;
    }
    // Runs after the flip, on places already mirrored. Entries go two by two, so an odd last one
    // is left alone.
    for (size_t i = 0; i + 1 < keepOrder.size(); i += 2) {
        if (!keepOrder[i] || !keepOrder[i + 1]) continue;
        auto* a = keepOrder[i]->getComponent<eng::ui::RectTransform>();
        auto* b = keepOrder[i + 1]->getComponent<eng::ui::RectTransform>();
        if (!a || !b) continue;
        std::swap(a->anchorMin, b->anchorMin);
        std::swap(a->anchorMax, b->anchorMax);
        std::swap(a->pivot, b->pivot);
        std::swap(a->anchoredPosition, b->anchoredPosition);
    }
}
