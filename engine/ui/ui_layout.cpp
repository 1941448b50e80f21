#include "engine/ui/internal/ui_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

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
std::uint64_t g_laidOutVersion = 0;

float finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// What the layout learnt from walking the canvases, kept while no object, component
// or parent changes (the engine's structure version): every UI object in walk order
// (a parent before its children), the controls to run on the way and the overlays
// that may turn modal. A frame then only places the rectangles again from the fields
// as they are now and runs the controls, without walking the objects or looking up
// their components.
// What an object's rectangle is made from, besides its parent's. Compared bit for
// bit: the same bits place it the same way (a NaN too).
struct Placing {
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, localScale;
};
Placing placingOf(const RectTransform& rt) {
    Vec3 ls = rt.transform().localScale();
    return {rt.anchorMin, rt.anchorMax, rt.pivot, rt.anchoredPosition, rt.sizeDelta, {ls.x, ls.y}};
}
bool sameBits(Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Whether the object would be placed from what it was placed from, compared in place
// field by field (no copy of them made first). `scalesKept`: no scale changed
// anywhere since, so its transform needs no reading.
bool placedFrom(const RectTransform& rt, const Placing& p, bool scalesKept) {
    if (!sameBits(rt.anchoredPosition, p.anchoredPosition) ||
        !sameBits(rt.sizeDelta, p.sizeDelta) || !sameBits(rt.anchorMin, p.anchorMin) ||
        !sameBits(rt.anchorMax, p.anchorMax) || !sameBits(rt.pivot, p.pivot))
        return false;
    if (scalesKept) return true;
    Vec3 ls = rt.transform().localScale();
    return sameBits({ls.x, ls.y}, p.localScale);
}

struct Entry {
    RectTransform* rt;  // null: fills its parent
    Canvas* canvas;     // a canvas root: laid out over the screen
    int parent;         // index of the parent's entry; -1 for a root
    bool visible;
    Rect rect;
    Vec2 scale;
    // A shown object is placed again only when its parent's rectangle or its own
    // fields changed since the frame before: `from` is what it was last placed from.
    bool placed = false;
    bool moved = true;  // placed anew this time, so its children are too
    Placing from{};
};
struct Control {
    size_t entry;
    Component* c;
    Slider* slider;
    Selectable* selectable;
};
struct Plan {
    bool valid = false;
    std::uint64_t version = 0;
    std::uint64_t builds = 0;  // a control may lay out again from inside the placing
    std::vector<Entry> entries;
    std::vector<size_t> shown, hidden;  // the entries' indices, each in walk order
    std::vector<Control> controls;
    std::vector<Overlay*> overlays;                         // enabled, on visible objects
    std::vector<Canvas*> roots;                             // in drawing order
    std::vector<std::pair<Graphic*, Component*>> handlers;  // what a hit graphic leads to
    std::vector<size_t> listAt, overlayAt;  // each listed graphic's entry, in list order
    std::vector<int> sortingOrders;         // of the roots, as they were
    // The root canvases in the canvases' own order, the root of each one's hierarchy
    // and that root's stamp (GameObject::hierarchyChangedAt) as the walk found them:
    // while they stay, a change elsewhere in the scene (a creature, a bullet) leaves
    // the walk as it was.
    struct Found {
        const Canvas* canvas;
        const GameObject* top;
        std::uint64_t stamp;
    };
    std::vector<Found> found;
    std::uint64_t foundTag = 0;  // the structure version the walk tagged the objects with
    // The transforms' scale epoch when the shown entries were last placed through.
    std::uint64_t scaleEpoch = ~std::uint64_t{0};
};
Plan& plan() {
    static Plan p;  // kept: a steady frame allocates nothing
    return p;
}

void walk(GameObject& g, int parent, Canvas* root, bool visible, bool overlay) {
    Plan& p = plan();
    const int self = static_cast<int>(p.entries.size());
    visible = visible && (root || g.activeSelf());
    RectTransform* rt = g.getComponent<RectTransform>();
    // A root canvas is the screen to rectOf, not its rectangle.
    if (rt) rt->setFound(root ? ~std::uint64_t{0} : p.foundTag, visible);
    p.entries.push_back({rt, root, parent, visible, {}, {}});
    (visible ? p.shown : p.hidden).push_back(static_cast<size_t>(self));
    if (auto* o = g.getComponent<Overlay>(); o && o->enabled()) {
        overlay = true;
        if (visible) p.overlays.push_back(o);
    }
    if (visible)
        for (auto& c : g.components()) {
            if (!c->enabled() || c->destroyPending()) continue;
            auto* sl = componentAs<Slider>(c.get());
            auto* sel = componentAs<Selectable>(c.get());
            if (sl || sel) p.controls.push_back({static_cast<size_t>(self), c.get(), sl, sel});
            if (auto* gr = componentAs<Graphic>(c.get())) {
                (overlay ? overlayList() : list()).push_back(gr);
                (overlay ? p.overlayAt : p.listAt).push_back(static_cast<size_t>(self));
            }
        }
    for (Transform* child : g.transform().children())
        walk(child->gameObject(), self, nullptr, visible, overlay);
}

const GameObject& topOf(const Canvas& c) { return c.transform().root().gameObject(); }

bool isRootCanvas(const Canvas& c) {
    return c.gameObject().inWorld() && !c.gameObject().destroyPending() && c.isRoot();
}

void rebuild() {
    Plan& p = plan();
    p.foundTag = Engine::get().structureVersion();
    p.found.clear();
    p.entries.clear();
    p.shown.clear();
    p.hidden.clear();
    p.controls.clear();
    p.overlays.clear();
    p.sortingOrders.clear();
    p.roots.clear();
    p.handlers.clear();
    list().clear();
    overlayList().clear();
    p.listAt.clear();
    p.overlayAt.clear();
    std::vector<Canvas*>& roots = p.roots;
    for (Canvas* c : Canvas::all())
        if (isRootCanvas(*c)) {
            roots.push_back(c);
            const GameObject& top = topOf(*c);
            p.found.push_back({c, &top, top.hierarchyChangedAt()});
        }
    // Stable by sorting order, in place (a handful of canvases; no scratch buffer).
    for (size_t i = 1; i < roots.size(); ++i)
        for (size_t k = i; k > 0 && roots[k]->sortingOrder < roots[k - 1]->sortingOrder; --k)
            std::swap(roots[k], roots[k - 1]);
    for (Canvas* c : roots) {
        p.sortingOrders.push_back(c->sortingOrder);
        walk(c->gameObject(), -1, c, c->gameObject().activeInHierarchy() && c->enabled(), false);
    }
    p.version = Engine::get().structureVersion();
    p.valid = true;
    ++p.builds;
}

bool sameObjects() {
    Plan& p = plan();
    if (!p.valid) return false;
    const std::uint64_t now = Engine::get().structureVersion();
    if (p.version == now) return true;
    // The same root canvases, in hierarchies that did not change.
    size_t n = 0;
    for (const Canvas* c : Canvas::all()) {
        if (!isRootCanvas(*c)) continue;
        if (n == p.found.size() || p.found[n].canvas != c) return false;
        const GameObject& top = topOf(*c);
        if (p.found[n].top != &top || p.found[n].stamp != top.hierarchyChangedAt()) return false;
        ++n;
    }
    if (n != p.found.size()) return false;
    p.version = now;
    return true;
}

bool current() {
    const Plan& p = plan();
    if (!sameObjects()) return false;
    for (size_t i = 0; i < p.roots.size(); ++i)
        if (p.roots[i]->sortingOrder != p.sortingOrders[i]) return false;
    return true;
}

// What no one sees is placed only when asked for (rectOf): hidden panels are most
// of the UI in a level. A visible object's parent is visible, so the shown part is
// placed first and the hidden part after it, from the same parents.
bool g_hiddenDue = false;

// Places the visible entries and runs their controls in walk order, or places the
// hidden ones; false when a control changed the objects (the plan no longer holds).
bool place(bool hidden) {
    Plan& p = plan();
    const std::uint64_t builds = p.builds;
    size_t next = hidden ? p.controls.size() : 0;  // the controls are all shown
    // No scale changed anywhere since the shown entries were placed: a placed one's
    // scale is the one it was placed with, and its transform needs no reading.
    const std::uint64_t epoch = Transform::scaleEpoch();
    const bool scalesKept = !hidden && epoch == p.scaleEpoch;
    // By index: a control that lays out again from inside refills the lists.
    const std::vector<size_t>& order = hidden ? p.hidden : p.shown;
    for (size_t n = 0; n < order.size(); ++n) {
        const size_t i = order[n];
        Entry& e = p.entries[i];
        if (e.parent < 0) {
            float s = e.canvas->scaleFactorNow();
            Rect screen = e.canvas->screenRect();
            e.moved = hidden || !e.placed || screen != e.rect || Vec2{s, s} != e.scale;
            e.rect = screen;
            e.scale = {s, s};
        } else {
            const Entry& up = p.entries[static_cast<size_t>(e.parent)];
            e.moved =
                hidden || !e.placed || up.moved || (e.rt && !placedFrom(*e.rt, e.from, scalesKept));
            if (e.moved) {
                const Placing now = e.rt ? placingOf(*e.rt) : Placing{};
                e.from = now;
                e.rect = up.rect;
                e.scale = up.scale;
                if (e.rt) {
                    const Rect& parent = up.rect;
                    Vec2 s = up.scale;
                    Vec2 amin = parent.at(now.anchorMin), amax = parent.at(now.anchorMax);
                    Vec2 box = amax - amin;
                    Vec2 size{box.x + finite(now.sizeDelta.x, 0) * s.x,
                              box.y + finite(now.sizeDelta.y, 0) * s.y};
                    Vec2 pivotAt{
                        amin.x + box.x * now.pivot.x + finite(now.anchoredPosition.x, 0) * s.x,
                        amin.y + box.y * now.pivot.y + finite(now.anchoredPosition.y, 0) * s.y};
                    Vec2 k{finite(now.localScale.x, 1), finite(now.localScale.y, 1)};
                    size = {std::max(0.0f, size.x * k.x), std::max(0.0f, size.y * k.y)};
                    e.scale = {s.x * std::fabs(k.x), s.y * std::fabs(k.y)};
                    e.rect = {pivotAt.x - size.x * now.pivot.x, pivotAt.y - size.y * now.pivot.y,
                              size.x, size.y};
                }
            }
        }
        e.placed = !hidden;
        if (e.rt && e.moved) e.rt->setLaidOut(e.rect, e.scale.y);
        // Controls first: a slider places its fill and handle before they are laid out.
        for (; next < p.controls.size() && p.controls[next].entry == i; ++next) {
            const Control c = p.controls[next];
            try {
                if (c.slider) c.slider->syncLayout();
                if (c.selectable) c.selectable->refreshLook();
            } catch (const std::exception& ex) {
                logError(c.c->type().name + " on '" + c.c->gameObject().name + "': " + ex.what());
            }
            if (!sameObjects() || p.builds != builds) return false;
        }
    }
    if (!hidden) p.scaleEpoch = epoch;
    g_modal = false;
    for (const Overlay* o : p.overlays)
        if (o->modal) g_modal = true;
    return true;
}

}  // namespace

void UiLayout::layoutIfChanged() {
    if (g_laidOutFrame != Time::frameCount() ||
        g_laidOutVersion != Engine::get().structureVersion())
        layoutAll();
}

void UiLayout::layoutAll() {
    // A control that changes the objects (shows a panel) has the walk redone; a few
    // rounds settle it, as the controls report a change only once.
    g_hiddenDue = false;
    bool walked = false;
    for (int round = 0; round < 4; ++round) {
        if (!current()) {
            rebuild();
            walked = true;
        }
        if (place(false)) break;
    }
    // Freshly walked: everything is placed now, as the walk found it.
    if (walked && current())
        place(true);
    else
        g_hiddenDue = true;
    // What the controls changed while being laid out is part of this layout.
    g_laidOutFrame = Time::frameCount();
    g_laidOutVersion = Engine::get().structureVersion();
}

bool UiLayout::asFound() { return sameObjects(); }
std::uint64_t UiLayout::foundTag() { return plan().foundTag; }

void UiLayout::placeHidden() {
    if (!g_hiddenDue) return;
    g_hiddenDue = false;
    // Objects changed since: the next layout walks and places everything anyway.
    if (current()) place(true);
}

const std::vector<Ref<Graphic>>& UiLayout::drawList() { return list(); }
const std::vector<Ref<Graphic>>& UiLayout::overlayDrawList() { return overlayList(); }
bool UiLayout::modalShown() { return g_modal; }

namespace {
Graphic* topmostAt(const std::vector<Ref<Graphic>>& l, const std::vector<size_t>& at, Vec2 p) {
    // Listed while the objects are as the layout found them: active and enabled, and
    // a graphic with a RectTransform has the rectangle its entry was placed at.
    // A placed entry's rectangle is ruled out first, from the plan alone: the point is
    // mostly over the game view, outside every graphic.
    const bool found = sameObjects();
    const Plan& pl = plan();
    for (size_t k = l.size(); k-- > 0;) {
        const Entry* e = found ? &pl.entries[at[k]] : nullptr;
        const bool placed = e && e->rt && e->placed;
        if (placed && !e->rect.contains(p)) continue;
        Graphic* g = l[k].get();
        if (!g || !g->raycastTarget || !(found || g->isActiveAndEnabled())) continue;
        if (placed || g->rect().contains(p)) return g;
    }
    return nullptr;
}

Component* handlerOf(Graphic& g) {
    for (Transform* t = &g.transform(); t; t = t->parent()) {
        GameObject& obj = t->gameObject();
        for (auto& c : obj.components())
            if (c->isActiveAndEnabled() && componentAs<PointerHandler>(c.get())) return c.get();
        if (auto* cv = obj.getComponent<Canvas>(); cv && cv->isRoot()) break;
    }
    return nullptr;
}
}  // namespace

Graphic* UiLayout::raycast(Vec2 p) {
    if (Graphic* g = topmostAt(overlayList(), plan().overlayAt, p)) return g;
    return g_modal ? nullptr : topmostAt(list(), plan().listAt, p);
}

Component* UiLayout::handlerAt(Vec2 p) {
    Graphic* g = raycast(p);
    if (!g) return nullptr;
    if (!sameObjects()) return handlerOf(*g);
    // The mouse asks every frame, mostly over the same few graphics.
    auto& known = plan().handlers;
    for (const auto& [graphic, handler] : known)
        if (graphic == g) return handler;
    Component* h = handlerOf(*g);
    known.push_back({g, h});
    return h;
}

}  // namespace eng::ui
