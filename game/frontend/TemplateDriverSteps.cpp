// Automation-driver steps for the fields of templates, the masters from which
// levels copy guns and bullets, so that a script can check what an upgrade
// wrote into them (and that a restart wrote it again):
//
//   template templates/Bullet1:AS_Bullet.Damage               prints the field as JSON
//   expect template templates/Bullet1:AS_Bullet.Damage 65     a component of the template's root
//   build levels/Level1 Levels       builds a file into the scene under Levels (a level's
//                                    soldiers on a hunting or survival field)
#include <string>

#include "engine/assets/asset_ref.hpp"
#include "engine/assets/field_text.hpp"
#include "engine/assets/scene_loader.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/driver/driver.hpp"

namespace {

// "templates/X[/child]:Type.field" -> the field's JSON text, or an error.
std::string read(const std::string& address, std::string& out) {
    size_t colon = address.find(':');
    size_t dot = address.find('.', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || dot == std::string::npos)
        return "expected templates/NAME:Type.field, got \"" + address + "\"";
    std::string path = address.substr(0, colon);
    std::string type = address.substr(colon + 1, dot - colon - 1);
    std::string field = address.substr(dot + 1);
    eng::GameObject* root = nullptr;
    try {
        root = &eng::TemplateCache::load(path);
    } catch (const eng::LoadError& e) {
        return e.what();
    }
    eng::Component* c = root->getComponent(type);
    if (!c) return path + " has no " + type;
    for (const eng::FieldInfo* f : c->type().allFields())
        if (f->name == field) {
            out = eng::fieldToText(*f, f->in(c));
            return {};
        }
    return type + " has no field \"" + field + "\"";
}

const bool added [[maybe_unused]] = [] {
    eng::Driver::addStep("template", [](const eng::Driver::Args& a, eng::Driver& d) -> std::string {
        if (a.size() != 2) return "usage: template templates/NAME:Type.field";
        std::string v;
        if (std::string err = read(a[1], v); !err.empty()) return err;
        d.out() << a[1] << " = " << v << "\n";
        return {};
    });
    eng::Driver::addStep(
        "template",
        [](const eng::Driver::Args& a, eng::Driver&) -> std::string {
            if (a.size() != 3) return "usage: expect template templates/NAME:Type.field VALUE";
            std::string v;
            if (std::string err = read(a[1], v); !err.empty()) return err;
            if (v == a[2]) return {};
            return a[1] + " is " + v + ", expected " + a[2];
        },
        true);
    eng::Driver::addStep("build", [](const eng::Driver::Args& a, eng::Driver&) -> std::string {
        if (a.size() != 2 && a.size() != 3) return "usage: build FILE [PARENT]";
        eng::GameObject* parent = nullptr;
        if (a.size() == 3 && !(parent = eng::Engine::get().findPath(a[2])))
            return "no object at \"" + a[2] + "\"";
        try {
            eng::buildFromTemplateFile(a[1], parent ? &parent->transform() : nullptr);
        } catch (const eng::LoadError& e) {
            return e.what();
        }
        return {};
    });
    return true;
}();

}  // namespace
