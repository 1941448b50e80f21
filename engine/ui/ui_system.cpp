#include "engine/ui/ui_system.hpp"

#include "engine/core/game_object.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/log.hpp"
#include "engine/render/painter2d.hpp"
#include "engine/render/screen_layers.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/internal/ui_layout.hpp"
#include "engine/ui/pointer_handler.hpp"

namespace eng {

using ui::PointerData;
using ui::PointerHandler;
using ui::UiLayout;

namespace {

UiSystem*& instance() {
    static UiSystem* s = nullptr;
    return s;
}
Ref<Component>& focused() {
    static Ref<Component> f;
    return f;
}

PointerHandler* live(const Ref<Component>& c) {
    Component* p = c.get();
    if (!p || !p->isActiveAndEnabled()) return nullptr;
    return componentAs<PointerHandler>(p);
}

// Logs a std::exception from one component so that the rest of the routing or drawing goes on;
// other thrown types pass through.
template <class F>
void guarded(Component* c, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        logError(c->type().name + " on '" + c->gameObject().name + "': " + e.what());
    }
}

// By index rather than over a copy: drawing lays nothing out, and the index is
// checked against the list each time all the same. While the objects are as the
// layout found them, what it listed is active and enabled without asking. With no
// picture made (headless) there is nothing to build the triangles for.
void drawEach(const std::vector<Ref<ui::Graphic>>& list) {
    if (!Painter2D::drawing()) return;
    for (size_t i = 0; i < list.size(); ++i)
        if (ui::Graphic* gr = list[i].get();
            gr && (UiLayout::asFound() || gr->isActiveAndEnabled()))
            guarded(gr, [&] { gr->draw(); });
}

}  // namespace

UiSystem::UiSystem() {
    instance() = this;
    Input::setPointerRouter(this);
    layer_ = screen_layers::add(kLayerOrder, [this] { drawCanvases(); });
    overlayLayer_ = screen_layers::add(kOverlayOrder, [this] { drawOverlays(); });
}

UiSystem::~UiSystem() {
    screen_layers::remove(layer_);
    screen_layers::remove(overlayLayer_);
    // A system built later has taken over the instance and the router, so an older one leaves both
    // alone.
    if (instance() == this) {
        instance() = nullptr;
        Input::setPointerRouter(nullptr);
    }
}

UiSystem* UiSystem::current() { return instance(); }

void UiSystem::beginFrame() { InputSystem::processFrame(); }

void UiSystem::routePointers(const std::vector<PointerEvent>& events) {
    // Once a frame, before the game's per-frame calls: presses land on the UI as it
    // stands, and controls report their changes (a slider's value) at the start of
    // the frame. Drawing reuses this layout unless objects changed in between.
    UiLayout::layoutAll();
    bool dirty = false;
    auto fresh = [&] {
        if (dirty) UiLayout::layoutAll();
        dirty = false;
    };
    for (const PointerEvent& ev : events) {
        Pointer& p = pointers_[ev.pointerId];
        PointerData d{ev.pointerId, ev.position, ev.position - p.pos, p.pressPos};
        switch (ev.type) {
            case PointerEvent::Down: {
                fresh();
                p.down = true;
                p.pos = p.pressPos = ev.position;
                d.delta = {};
                d.pressPosition = ev.position;
                Component* c = UiLayout::handlerAt(ev.position);
                p.target = c;
                PointerHandler* h = live(p.target);
                setFocus(h && h->wantsFocus() ? c : nullptr);
                if ((h = live(p.target))) {
                    guarded(c, [&] { h->onPointerDown(d); });
                    dirty = true;
                }
                break;
            }
            case PointerEvent::Move:
                p.pos = ev.position;
                if (p.down)
                    if (PointerHandler* h = live(p.target)) {
                        guarded(p.target.get(), [&] { h->onDrag(d); });
                        dirty = true;
                    }
                break;
            case PointerEvent::Up: {
                p.pos = ev.position;
                if (p.down) {
                    Ref<Component> target = p.target;
                    if (PointerHandler* h = live(target)) {
                        guarded(target.get(), [&] { h->onPointerUp(d); });
                        dirty = true;
                        fresh();
                        if ((h = live(target)) &&
                            UiLayout::handlerAt(ev.position) == target.get()) {
                            guarded(target.get(), [&] { h->onPointerClick(d); });
                            dirty = true;
                        }
                    }
                }
                if (ev.pointerId == kMousePointer) {
                    Pointer& again = pointers_[ev.pointerId];
                    again.down = false;
                    again.target.reset();
                } else {
                    pointers_.erase(ev.pointerId);
                }
                break;
            }
        }
    }
    // The mouse highlights what it is over.
    if (Input::mousePresent()) {
        fresh();
        Component* c = UiLayout::handlerAt(Input::mousePosition());
        if (c != hover_.get()) {
            if (PointerHandler* h = live(hover_))
                guarded(hover_.get(), [&] { h->onPointerExit(); });
            hover_ = c;
            if (PointerHandler* h = live(hover_)) guarded(c, [&] { h->onPointerEnter(); });
            dirty = true;
        }
    }
    fresh();  // what the controls did is laid out before the frame goes on
}

void UiSystem::drawCanvases() {
    if (drawnFrame_ == Time::frameCount()) return;
    drawnFrame_ = Time::frameCount();
    UiLayout::layoutIfChanged();
    drawEach(UiLayout::drawList());
    // The components' onGUI comes next; it starts in white.
    Gui::setColor(Color::white());
}

void UiSystem::drawOverlays() {
    if (overlayFrame_ == Time::frameCount()) return;
    overlayFrame_ = Time::frameCount();
    // Laid out with the canvases, before the onGUI drawing.
    drawEach(UiLayout::overlayDrawList());
    Gui::setColor(Color::white());
}

void UiSystem::render() {
    if (drawnFrame_ == Time::frameCount()) return;  // the renderer drew the layers
    drawCanvases();
    Engine::get().callOnGUI();
    drawOverlays();
}

// Forgets the presses, so a release after the scene change finds none and clicks nothing. The
// focus is not cleared here.
void UiSystem::sceneUnloading() {
    pointers_.clear();
    hover_.reset();
}

Component* UiSystem::focus() { return focused().get(); }

// The new focus is stored before the callbacks run, so focus() called inside them already returns
// it. Setting the same control again calls nothing.
void UiSystem::setFocus(Component* c) {
    Component* old = focused().get();
    if (old == c) return;
    focused() = c;
    if (auto* h = dynamic_cast<PointerHandler*>(old)) guarded(old, [&] { h->onDeselect(); });
    if (auto* h = dynamic_cast<PointerHandler*>(c)) guarded(c, [&] { h->onSelect(); });
}

bool UiSystem::modalShown() { return UiLayout::modalShown(); }

bool UiSystem::isOverUi(Vec2 p) {
    return UiLayout::raycast(p) != nullptr || UiLayout::modalShown();
}

}  // namespace eng
