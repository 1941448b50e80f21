#include "engine/ui/internal/ui_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/overlay.hpp"
#include "engine/ui/pointer_handler.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/selectable.hpp"
#include "engine/ui/slider.hpp"

namespace eng::ui {

namespace {

std::vector<Ref<Graphic>>& list() {
    static std::vector<Ref<Graphic>> v;
    return v;
}
std::vector<Ref<Graphic>>& overlayList() {
    static std::vector<Ref<Graphic>> v;
    return v;
}
bool g_modal = false;
int g_laidOutFrame = -1;
std::uint64_t g_walkVersion = 0;  // the structure version the outermost layout began at
int g_walkDepth = 0;
std::uint64_t g_laidOutVersion = 0;

float finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

void node(GameObject& g, Rect parent, Vec2 parentScale, bool visible, bool root, bool overlay) {
    Rect r = parent;
    Vec2 s = parentScale;
    if (auto* rt = g.getComponent<RectTransform>()) {
        if (!root) {
            Vec2 amin = parent.at(rt->anchorMin), amax = parent.at(rt->anchorMax);
            Vec2 box = amax - amin;
            Vec2 size{box.x + finite(rt->sizeDelta.x, 0) * s.x,
                      box.y + finite(rt->sizeDelta.y, 0) * s.y};
            Vec2 pivotAt{amin.x + box.x * rt->pivot.x + finite(rt->anchoredPosition.x, 0) * s.x,
                         amin.y + box.y * rt->pivot.y + finite(rt->anchoredPosition.y, 0) * s.y};
            Vec3 ls = g.transform().localScale();
            Vec2 k{finite(ls.x, 1), finite(ls.y, 1)};
            size = {std::max(0.0f, size.x * k.x), std::max(0.0f, size.y * k.y)};
            s = {s.x * std::fabs(k.x), s.y * std::fabs(k.y)};
            r = {pivotAt.x - size.x * rt->pivot.x, pivotAt.y - size.y * rt->pivot.y, size.x,
                 size.y};
        }
        rt->setLaidOut(r, s.y);
    }
    visible = visible && (root || g.activeSelf());
    if (auto* o = g.getComponent<Overlay>(); o && o->enabled()) {
        overlay = true;
        if (visible && o->modal) g_modal = true;
    }

    // Controls first: a slider places its fill and handle before they are laid out.
    // By index, without copies: a control may add components or children, and what
    // is destroyed stays in place until the end of the frame.
    Ref<GameObject> self(&g);
    // A visible object is active in the hierarchy: its components need no walk up it
    // unless a control changed which objects are active since the layout began.
    for (size_t i = 0; visible && i < g.components().size(); ++i) {
        Component* c = g.components()[i].get();
        const bool live = Engine::get().structureVersion() == g_walkVersion
                              ? c->enabled() && !c->destroyPending()
                              : c->isActiveAndEnabled();
        if (!live) continue;
        try {
            if (auto* sl = componentAs<Slider>(c)) sl->syncLayout();
            if (auto* sel = componentAs<Selectable>(c)) sel->refreshLook();
        } catch (const std::exception& e) {
            logError(c->type().name + " on '" + g.name + "': " + e.what());
        }
        if (!self) return;
    }
    if (visible)
        for (auto& c : g.components())
            if (auto* gr = componentAs<Graphic>(c.get()); gr && gr->enabled())
                (overlay ? overlayList() : list()).push_back(gr);
    for (size_t i = 0; i < g.transform().children().size(); ++i) {
        node(g.transform().children()[i]->gameObject(), r, s, visible, false, overlay);
        if (!self) return;
    }
}

}  // namespace

void UiLayout::layoutIfChanged() {
    if (g_laidOutFrame != Time::frameCount() ||
        g_laidOutVersion != Engine::get().structureVersion())
        layoutAll();
}

void UiLayout::layoutAll() {
    if (g_walkDepth++ == 0) g_walkVersion = Engine::get().structureVersion();
    struct Leave {
        ~Leave() { --g_walkDepth; }
    } leave;
    list().clear();
    overlayList().clear();
    g_modal = false;
    static std::vector<Ref<Canvas>> roots;  // kept: a steady frame allocates nothing
    roots.clear();
    for (Canvas* c : Canvas::all())
        if (c->gameObject().inWorld() && !c->gameObject().destroyPending() && c->isRoot())
            roots.push_back(c);
    // Stable by sorting order, in place (a handful of canvases; no scratch buffer).
    for (size_t i = 1; i < roots.size(); ++i)
        for (size_t k = i; k > 0 && roots[k]->sortingOrder < roots[k - 1]->sortingOrder; --k)
            std::swap(roots[k], roots[k - 1]);
    for (auto& c : roots) {
        if (!c) continue;
        float s = c->scaleFactorNow();
        bool visible = c->gameObject().activeInHierarchy() && c->enabled();
        node(c->gameObject(), c->screenRect(), {s, s}, visible, true, false);
    }
    // What the controls changed while being laid out is part of this layout.
    g_laidOutFrame = Time::frameCount();
    g_laidOutVersion = Engine::get().structureVersion();
}

const std::vector<Ref<Graphic>>& UiLayout::drawList() { return list(); }
const std::vector<Ref<Graphic>>& UiLayout::overlayDrawList() { return overlayList(); }
bool UiLayout::modalShown() { return g_modal; }

namespace {
Graphic* topmostAt(const std::vector<Ref<Graphic>>& l, Vec2 p) {
    for (auto it = l.rbegin(); it != l.rend(); ++it) {
        Graphic* g = it->get();
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        if (g->rect().contains(p)) return g;
    }
    return nullptr;
}
}  // namespace

Graphic* UiLayout::raycast(Vec2 p) {
    if (Graphic* g = topmostAt(overlayList(), p)) return g;
    return g_modal ? nullptr : topmostAt(list(), p);
}

Component* UiLayout::handlerAt(Vec2 p) {
    Graphic* g = raycast(p);
    if (!g) return nullptr;
    for (Transform* t = &g->transform(); t; t = t->parent()) {
        GameObject& obj = t->gameObject();
        for (auto& c : obj.components())
            if (c->isActiveAndEnabled() && componentAs<PointerHandler>(c.get())) return c.get();
        if (auto* cv = obj.getComponent<Canvas>(); cv && cv->isRoot()) break;
    }
    return nullptr;
}

}  // namespace eng::ui
