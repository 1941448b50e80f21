// Automation steps that use the UI the way a player does, through hit-testing:
//   click PATH                   mouse press and release at the centre of PATH's
//                                rectangle (two frames: press, release)
//   press PATH                   a finger goes down at PATH's centre and stays
//   release PATH                 that finger lifts
//   drag PATH DX DY FRAMES       a finger goes down at PATH's centre (one frame),
//                                moves by DX, DY pixels in FRAMES equal steps (one
//                                frame each) and lifts (one frame)
//   expect text PATH "TEXT"      the text of PATH's Text (or InputField, or the first
//                                Text below it) is exactly TEXT, markup included
// press and release take effect in the next frame the script runs. Whatever lies
// on top at that point gets the press: a panel over a button takes the click.
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "engine/assets/field_text.hpp"
#include "engine/driver/driver.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_system.hpp"
#include "engine/platform/screen.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/internal/ui_layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng {

namespace {

void ensureSystems() {
    Engine& e = Engine::get();
    if (!e.system<InputSystem>()) e.addSystem(std::make_unique<InputSystem>());
    if (!e.system<UiSystem>()) e.addSystem(std::make_unique<UiSystem>());
}

// The centre of the object's rectangle on the screen.
std::string centreOf(const std::string& path, Vec2& out) {
    GameObject* g = Engine::get().findPath(path);
    if (!g) return "no object at \"" + path + "\"";
    ui::UiLayout::layoutAll();
    ui::Rect r;
    if (!ui::rectOf(*g, r)) return "\"" + path + "\" is not on a canvas";
    out = r.center();
    return "";
}

// Tells the script's reader when the press will land somewhere else.
void noteHit(Driver& d, const std::string& path, Vec2 at) {
    GameObject* want = Engine::get().findPath(path);
    ui::Graphic* hit = ui::UiLayout::raycast(at);
    if (!want) return;
    if (!hit) {
        d.out() << "note: nothing under the pointer at " << path << "\n";
        return;
    }
    Transform& h = hit->transform();
    if (&h == &want->transform() || h.isChildOf(want->transform()) ||
        want->transform().isChildOf(h))
        return;
    d.out() << "note: the pointer at " << path << " lands on " << objectPath(hit->gameObject())
            << "\n";
}

struct Finger {
    int id;
    Vec2 at;
};
std::map<std::string, Finger>& held() {
    static std::map<std::string, Finger> m;
    return m;
}
int nextFinger() {
    for (int id = 100;; ++id) {
        bool used = false;
        for (auto& [p, f] : held()) used = used || f.id == id;
        if (!used) return id;
    }
}

constexpr auto toInt = &Driver::toInt;
constexpr auto toFloat = &Driver::toFloat;

const bool registered [[maybe_unused]] = [] {
    Driver::addStep("click", [](const Driver::Args& a, Driver& d) {
        if (a.size() != 2) return std::string("usage: click PATH");
        ensureSystems();
        Vec2 c;
        if (auto err = centreOf(a[1], c); !err.empty()) return err;
        noteHit(d, a[1], c);
        Input::injectMouseMove(c);
        Input::injectMouseButton(0, true);
        d.frames(1);
        Input::injectMouseButton(0, false);
        d.frames(1);
        return std::string();
    });
    // A press and release in the middle of the screen, on whatever is there.
    Driver::addStep("tap", [](const Driver::Args& a, Driver& d) {
        if (a.size() != 1) return std::string("usage: tap");
        ensureSystems();
        Input::injectMouseMove(
            Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) * 0.5f);
        Input::injectMouseButton(0, true);
        d.frames(1);
        Input::injectMouseButton(0, false);
        d.frames(1);
        return std::string();
    });
    Driver::addStep("press", [](const Driver::Args& a, Driver& d) {
        if (a.size() != 2) return std::string("usage: press PATH");
        if (held().count(a[1])) return "\"" + a[1] + "\" is already pressed";
        ensureSystems();
        Vec2 c;
        if (auto err = centreOf(a[1], c); !err.empty()) return err;
        noteHit(d, a[1], c);
        Finger f{nextFinger(), c};
        held()[a[1]] = f;
        Input::injectTouch(f.id, TouchPhase::Began, c);
        return std::string();
    });
    Driver::addStep("release", [](const Driver::Args& a, Driver&) {
        if (a.size() != 2) return std::string("usage: release PATH");
        auto it = held().find(a[1]);
        if (it == held().end()) return "\"" + a[1] + "\" is not pressed";
        Input::injectTouch(it->second.id, TouchPhase::Ended, it->second.at);
        held().erase(it);
        return std::string();
    });
    Driver::addStep("drag", [](const Driver::Args& a, Driver& d) {
        float dx, dy;
        int n;
        if (a.size() != 5 || !toFloat(a[2], dx) || !toFloat(a[3], dy) || !toInt(a[4], n) || n < 1)
            return std::string("usage: drag PATH DX DY FRAMES (FRAMES at least 1)");
        ensureSystems();
        Vec2 c;
        if (auto err = centreOf(a[1], c); !err.empty()) return err;
        noteHit(d, a[1], c);
        int id = nextFinger();
        held()["\x01drag"] = {id, c};  // keeps the id taken while dragging
        Input::injectTouch(id, TouchPhase::Began, c);
        d.frames(1);
        for (int i = 1; i <= n; ++i) {
            Input::injectTouch(id, TouchPhase::Moved,
                               c + Vec2{dx, dy} * (static_cast<float>(i) / n));
            d.frames(1);
        }
        Input::injectTouch(id, TouchPhase::Ended, c + Vec2{dx, dy});
        d.frames(1);
        held().erase("\x01drag");
        return std::string();
    });
    Driver::addStep(
        "text",
        [](const Driver::Args& a, Driver&) {
            if (a.size() != 3) return std::string("usage: expect text PATH \"TEXT\"");
            GameObject* g = Engine::get().findPath(a[1]);
            if (!g) return "no object at \"" + a[1] + "\"";
            const std::string* got = nullptr;
            if (auto* t = g->getComponent<ui::Text>())
                got = &t->text;
            else if (auto* f = g->getComponent<ui::InputField>())
                got = &f->text;
            else if (auto* t2 = g->getComponentInChildren<ui::Text>(true))
                got = &t2->text;
            if (!got) return "\"" + a[1] + "\" has no text";
            if (*got == a[2]) return std::string();
            return "\"" + a[1] + "\" shows \"" + *got + "\"";
        },
        true);
    return true;
}();

}  // namespace

}  // namespace eng
