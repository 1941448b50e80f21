// The combat's own driver step:
//
//   destroy PATH     destroys the object now, as a timed end or a scene event
//                    would (a bullet half-way through a bullet-camera shot)
#include <string>

#include "engine/core/engine.hpp"
#include "engine/driver/driver.hpp"

namespace {

const bool added [[maybe_unused]] = [] {
    eng::Driver::addStep("destroy", [](const eng::Driver::Args& a, eng::Driver&) -> std::string {
        if (a.size() != 2) return "usage: destroy PATH";
        eng::GameObject* obj = eng::Engine::get().findPath(a[1]);
        if (!obj) return "no object at \"" + a[1] + "\"";
        eng::destroy(*obj);
        return {};
    });
    return true;
}();

}  // namespace
