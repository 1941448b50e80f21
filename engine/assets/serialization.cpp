// Scene files, template files and field values as JSON: the only place that
// knows the file layout. See scene_loader.hpp for the format.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/assets/field_text.hpp"
#include "engine/assets/scene_loader.hpp"
#include "engine/assets/template_ref.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/event_list.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/platform/paths.hpp"

namespace eng {

using json = nlohmann::json;

namespace {

// Cuts a long value to 37 bytes plus three dots, 40 in all, so a message that quotes a whole list
// stays readable.
std::string shortDump(const json& j) {
    std::string s = j.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

// Places in error messages: "objects[3].components[1].maxHp", or with the
// names beside the indices for the content checker:
// "objects[3] Player / components[1] DamageManager / maxHp".
bool namedPlaces = false;

// A place in a file, kept as links to the enclosing places and turned into text
// only when a message needs it: loading a good file builds no place names.
struct Place {
    // The enclosing place must outlive this one. Builder therefore keeps the places it needs later
    // in a deque, while readValue and its helpers pass places down the call stack.
    const Place* up = nullptr;
    std::string_view text;  // the whole place when `up` is null, else the member's key
    size_t index = std::string_view::npos;  // an element of `up`
    const json* item = nullptr;             // that element, for its name

    static Place root(std::string_view t) { return {nullptr, t}; }
    // Builds the text from the outermost place inwards by recursion: member maxHp of element 3 of
    // objects gives "objects[3].maxHp". Below an empty root the key stands alone, without a
    // leading dot.
    std::string str() const {
        if (!up) return std::string(text);
        std::string at = up->str();
        if (index == std::string_view::npos)
            return at.empty() ? std::string(text)
                              : at + (namedPlaces ? " / " : ".") + std::string(text);
        at += "[" + std::to_string(index) + "]";
        if (namedPlaces && item->is_object())
            for (const char* key : {"name", "type", "template"})
                if (auto it = item->find(key); it != item->end() && it->is_string())
                    return at + " " + it->get<std::string>();
        return at;
    }
};

Place member(const Place& place, std::string_view key) { return {&place, key}; }

Place element(const Place& place, size_t i, const json& item) { return {&place, {}, i, &item}; }

[[noreturn]] void fail(const Place& place, const std::string& what) {
    std::string at = place.str();
    throw LoadError(at.empty() ? what : at + ": " + what);
}

[[noreturn]] void expected(const Place& place, const char* what, const json& got) {
    fail(place, std::string("expected ") + what + ", got " + shortDump(got));
}

// Finds objects by path while a file is being loaded, or in the running scene.
struct Resolver {
    std::vector<GameObject*> roots;  // scene roots, or the template root
    bool templateMode = false;

    // Gives null when nothing matches and leaves the error to the caller, which knows the place.
    // In template mode a path starts below the one root; in a scene its first name picks the root.
    GameObject* find(std::string_view path) const {
        if (templateMode) {
            if (roots.empty()) return nullptr;
            if (path == "." || path.empty()) return roots.front();
            if (path.substr(0, 2) == "./") path.remove_prefix(2);
            Transform* t = roots.front()->transform().find(path);
            return t ? &t->gameObject() : nullptr;
        }
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        // "Level/Door/Knob" splits into first "Level" and rest "Door/Knob"; without a slash rest
        // is empty.
        std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (GameObject* r : roots) {
            // Roots may share a name: one whose tree lacks the rest of the path is passed over and
            // the next of that name is tried.
            if (r->name != first) continue;
            if (Transform* t = r->transform().find(rest)) return &t->gameObject();
        }
        return nullptr;
    }
};

// Copies the list of roots as it stands at the call, so callers make a new resolver for each
// reading instead of keeping one.
Resolver liveResolver() {
    Resolver r;
    r.roots = Engine::get().rootObjects();
    return r;
}

float number(const json& j, const Place& place) {
    if (!j.is_number()) expected(place, "a number", j);
    return j.get<float>();
}

// Reads a list of exactly N numbers; a missing or extra one is an error, not filled with zero or
// dropped. A bad element is reported at the list's own place.
template <int N>
std::array<float, N> numbers(const json& j, const Place& place, const char* what) {
    std::array<float, N> out{};
    if (!j.is_array() || j.size() != N) expected(place, what, j);
    for (int i = 0; i < N; ++i) out[i] = number(j[static_cast<size_t>(i)], place);
    return out;
}

Color parseColor(const json& j, const Place& place) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Alpha starts at 255, so "#ff8000" without a fourth pair is opaque: the pairs 255, 128
        // and 0 become 1, about 0.502 and 0.
        unsigned v[4] = {0, 0, 0, 255};
        bool ok = s.size() == 7 || s.size() == 9;
        ok = ok && s[0] == '#';
        for (size_t i = 0; ok && i + 1 < s.size(); i += 2) {
            if (std::sscanf(s.c_str() + 1 + i, "%2x", &v[i / 2]) != 1) ok = false;
        }
        if (!ok) expected(place, "a colour", j);
        return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) expected(place, "a colour", j);
    // List components are taken as given, neither divided by 255 nor clamped, and a missing fourth
    // means alpha 1.
    Color c{number(j[0], place), number(j[1], place), number(j[2], place), 1};
    if (j.size() == 4) c.a = number(j[3], place);
    return c;
}

// Null is a valid reference to nothing and gives a null pointer, while a path that finds no object
// is an error. Callers that dereference the result must rule out null first, as readEvents does.
GameObject* parseObjectRef(const json& j, const Resolver& r, const Place& place) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) expected(place, "an object path", j);
    GameObject* g = r.find(j.get<std::string>());
    if (!g) fail(place, "dangling reference \"" + j.get<std::string>() + "\"");
    return g;
}

// "Guns/Left:Gun" names the object and the component type; "Guns/Left" alone takes the type the
// field is declared with. The named type must derive from the wanted one, or the result could not
// be stored in the typed reference.
Component* parseComponentRef(const json& j, const TypeInfo& want, const Resolver& r,
                             const Place& place) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) expected(place, "\"path:Type\"", j);
    std::string s = j.get<std::string>();
    // The last colon splits the text, so an object name may itself contain one when the type is
    // written out.
    size_t colon = s.rfind(':');
    std::string path = colon == std::string::npos ? s : s.substr(0, colon);
    std::string typeName = colon == std::string::npos ? want.name : s.substr(colon + 1);
    GameObject* g = r.find(path);
    if (!g) fail(place, "dangling reference \"" + s + "\"");
    const TypeInfo* t = TypeRegistry::get().find(typeName);
    if (!t) fail(place, "unknown component \"" + typeName + "\"");
    if (!t->derivesFrom(want)) fail(place, typeName + " is not a " + want.name);
    // A component of a derived type satisfies the reference too; when several fit, the first in
    // the object's list wins.
    for (auto& c : g->components())
        if (c->type().derivesFrom(*t)) return c.get();
    fail(place, "dangling reference \"" + s + "\": no " + typeName + " there");
}

void readValue(const FieldInfo& f, void* p, const json& j, const Resolver& r, const Place& place);

// Sets just the fields the file names and leaves the others as they are, which lets a template
// copy or a saved file list its changes alone. Values go straight into the record, so those read
// before a bad one have already changed when the error is thrown; the scene and template loaders
// then drop the whole tree.
void readRecord(const TypeInfo& t, void* p, const json& j, const Resolver& r, const Place& place) {
    if (!j.is_object()) expected(place, ("a " + t.name + " record").c_str(), j);
    for (auto& [key, value] : j.items()) {
        Place at = member(place, key);
        const FieldInfo* f = t.field(key);
        if (!f) fail(at, "unknown field");
        readValue(*f, f->in(p), value, r, at);
    }
}

// Replaces the whole list with the calls in the file. Each entry is checked against its real
// target: the object must exist, the component must be on it and the operation must be known, so a
// bad call fails at load instead of when the event fires.
void readEvents(EventList& list, const json& j, const Resolver& r, const Place& place) {
    if (!j.is_array()) expected(place, "a list of calls", j);
    list.entries.clear();
    for (size_t i = 0; i < j.size(); ++i) {
        Place at = element(place, i, j[i]);
        const json& e = j[i];
        if (!e.is_object() || !e.contains("target") || !e.contains("op"))
            expected(at, "{\"target\": ..., \"op\": ...}", e);
        for (auto& [k, v] : e.items())
            if (k != "target" && k != "op" && k != "arg") fail(member(at, k), "unknown key");
        if (!e["target"].is_string())
            expected(member(at, "target"), "\"path\" or \"path:Type\"", e["target"]);
        if (!e["op"].is_string()) expected(member(at, "op"), "an operation name", e["op"]);
        std::string target = e["target"].get<std::string>();
        EventEntry entry;
        entry.op = e["op"].get<std::string>();
        // "Door:Lock" calls an operation of that component; plain "Door" leaves entry.component
        // empty, which means a call on the object itself.
        size_t colon = target.rfind(':');
        std::string path = colon == std::string::npos ? target : target.substr(0, colon);
        if (colon != std::string::npos) entry.component = target.substr(colon + 1);
        GameObject* g = r.find(path);
        if (!g) fail(member(at, "target"), "dangling reference \"" + target + "\"");
        entry.target = g;
        // Stays null for a call on an object. That case wants a Bool, so the branch below that
        // dereferences op is reached with a component's operation alone.
        const OpInfo* op = nullptr;
        ArgKind want = ArgKind::None;
        if (entry.component.empty()) {
            if (entry.op != "SetActive")
                fail(member(at, "op"), "objects have only the operation SetActive");
            want = ArgKind::Bool;
        } else {
            const TypeInfo* t = TypeRegistry::get().find(entry.component);
            if (!t) fail(member(at, "target"), "unknown component \"" + entry.component + "\"");
            if (!g->getComponent(entry.component))
                fail(member(at, "target"),
                     "dangling reference \"" + target + "\": no " + entry.component + " there");
            op = t->op(entry.op);
            if (!op) fail(member(at, "op"), t->name + " has no operation \"" + entry.op + "\"");
            want = op->arg;
        }
        if (e.contains("arg")) {
            const json& a = e["arg"];
            if (want == ArgKind::Object) {
                // parseObjectRef returns null for a JSON null, and its result is dereferenced on
                // the next line, so null is refused first.
                if (a.is_null()) expected(member(at, "arg"), "an object path", a);
                entry.arg = OpArg::object(*parseObjectRef(a, r, member(at, "arg")));
            } else if (want == ArgKind::Component) {
                if (a.is_null()) expected(member(at, "arg"), "\"path:Type\"", a);
                entry.arg =
                    OpArg::component(*parseComponentRef(a, *op->argType(), r, member(at, "arg")));
            } else {
                // Text is taken without its JSON quotes and other values in their JSON form, so
                // true and "true" reach OpArg::parse alike.
                std::string text = a.is_string() ? a.get<std::string>() : a.dump();
                auto parsed = OpArg::parse(want, text);
                // An operation that takes no argument rejects one that is given, whether or not
                // its text parses.
                if (!parsed || want == ArgKind::None)
                    fail(member(at, "arg"), "does not fit the operation: " + shortDump(a));
                entry.arg = *parsed;
            }
        } else if (want != ArgKind::None) {
            fail(at, "the operation needs an \"arg\"");
        }
        list.entries.push_back(std::move(entry));
    }
}

// Checks one JSON value against the field's kind and writes it to p, which must point at storage
// of exactly that kind, as f.in() or f.at() returns it. Records and lists recurse with a longer
// place, so an error names the innermost spot.
void readValue(const FieldInfo& f, void* p, const json& j, const Resolver& r, const Place& place) {
    switch (f.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) expected(place, "true or false", j);
            *static_cast<bool*>(p) = j.get<bool>();
            return;
        case FieldKind::Int:
            // A whole number that fits: 3 and 3.0, never 1e60 or 2^40 wrapped.
            if (j.is_number()) {
                // is_number_integer() is true for unsigned numbers as well, so the unsigned case
                // is tested first; a value above the signed 64-bit range would otherwise turn
                // negative.
                double d = j.is_number_unsigned()  ? static_cast<double>(j.get<std::uint64_t>())
                           : j.is_number_integer() ? static_cast<double>(j.get<std::int64_t>())
                                                   : j.get<double>();
                // The range is checked as a double, which holds each 32-bit integer exactly,
                // because casting an out-of-range double to int is undefined. 3.0 passes, 2.5
                // fails on floor, and 2^40 fails on the upper bound.
                if (std::floor(d) == d && d >= INT32_MIN && d <= INT32_MAX) {
                    *static_cast<int*>(p) = static_cast<int>(d);
                    return;
                }
            }
            expected(place, "integer", j);
            return;
        case FieldKind::Float:
            *static_cast<float*>(p) = number(j, place);
            return;
        case FieldKind::String:
            if (!j.is_string()) expected(place, "text", j);
            *static_cast<std::string*>(p) = j.get<std::string>();
            return;
        case FieldKind::Vec2: {
            auto v = numbers<2>(j, place, "[x, y]");
            *static_cast<Vec2*>(p) = {v[0], v[1]};
            return;
        }
        case FieldKind::Vec3: {
            auto v = numbers<3>(j, place, "[x, y, z]");
            *static_cast<Vec3*>(p) = {v[0], v[1], v[2]};
            return;
        }
        case FieldKind::Quat:
            // Four numbers are a raw quaternion, brought to unit length because rounded decimals
            // rarely have it. Anything else has to be three Euler angles, so a list of five is
            // reported as bad angles.
            if (j.is_array() && j.size() == 4) {
                auto v = numbers<4>(j, place, "[x, y, z, w]");
                *static_cast<Quat*>(p) = Quat{v[0], v[1], v[2], v[3]}.normalized();
            } else {
                auto v = numbers<3>(j, place, "Euler angles [x, y, z]");
                *static_cast<Quat*>(p) = Quat::euler(v[0], v[1], v[2]);
            }
            return;
        case FieldKind::Color:
            *static_cast<Color*>(p) = parseColor(j, place);
            return;
        case FieldKind::Enum:
            if (j.is_string()) {
                auto v = f.enumInfo->valueOf(j.get<std::string>());
                if (!v) {
                    std::string names;
                    for (auto& [n, _] : f.enumInfo->values)
                        names += (names.empty() ? "" : ", ") + n;
                    fail(place, "expected one of " + names + ", got " + shortDump(j));
                }
                f.setEnum(p, *v);
            } else if (j.is_number_integer()) {
                // A number is accepted just if the list names it, so an enum field gets no value
                // outside its list.
                int v = j.get<int>();
                if (!f.enumInfo->nameOf(v))
                    fail(place, "no value " + std::to_string(v) + " in this list");
                f.setEnum(p, v);
            } else {
                expected(place, "a name from the list", j);
            }
            return;
        case FieldKind::ObjectRef:
            f.setRef(p, parseObjectRef(j, r, place));
            return;
        case FieldKind::TransformRef: {
            // Files give the object's path, as for an ObjectRef; the field then gets that object's
            // transform.
            GameObject* g = parseObjectRef(j, r, place);
            f.setRef(p, g ? &g->transform() : nullptr);
            return;
        }
        case FieldKind::ComponentRef:
            f.setRef(p, parseComponentRef(j, *f.type(), r, place));
            return;
        case FieldKind::TemplateRef:
            if (j.is_null()) {
                *static_cast<TemplateRef*>(p) = TemplateRef();
                return;
            }
            if (!j.is_string()) expected(place, "a template path", j);
            try {
                static_cast<TemplateRef*>(p)->setPath(j.get<std::string>());
            } catch (const LoadError& e) {
                // The template's own message already names its file and place; this puts the place
                // that refers to it in front.
                fail(place, e.what());
            }
            return;
        case FieldKind::AssetRef:
            if (!j.is_null() && !j.is_string()) expected(place, "an asset path", j);
            try {
                f.setAssetPath(p, j.is_null() ? std::string() : j.get<std::string>());
            } catch (const std::exception& e) {
                fail(place, e.what());
            }
            return;
        case FieldKind::Events:
            readEvents(*static_cast<EventList*>(p), j, r, place);
            return;
        case FieldKind::Record:
            readRecord(*f.type(), p, j, r, place);
            return;
        case FieldKind::Array: {
            if (!j.is_array()) expected(place, "a list", j);
            // The list takes the file's length before its elements are read, because f.at() needs
            // an existing element to point at.
            f.resize(p, j.size());
            for (size_t i = 0; i < j.size(); ++i)
                readValue(*f.element, f.at(p, i), j[i], r, element(place, i, j[i]));
            return;
        }
    }
}

// How written references name objects: paths from the scene's roots, or, for
// a template file, from its root ("." is the root itself).
struct RefNames {
    const GameObject* root = nullptr;  // template mode
    // Climbs from the object to the root and puts each parent's name in front: Tip below Barrel
    // below the root gives "Barrel/Tip". The root's own name is left out, as Resolver searches
    // below the root in template mode.
    std::string operator()(const GameObject& g) const {
        if (!root) return objectPath(g);
        if (&g == root) return ".";
        std::string p = g.name;
        for (const Transform* t = g.transform().parent(); t; t = t->parent()) {
            if (&t->gameObject() == root) return p;
            p = t->gameObject().name + "/" + p;
        }
        return objectPath(g);  // outside the template: its scene path
    }
};

// A float as the shortest decimal that reads back as the same float (0.03,
// not 0.029999999329447746).
double shortest(float v) {
    // to_chars writes no terminating zero, so the text is cut at r.ptr. The text is then read as a
    // double, since that is what the JSON library prints: widening the float directly would carry
    // its rounding error along.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::strtod(std::string(buf, r.ptr).c_str(), nullptr);
}

// J is json (sorted keys, for field text) or ordered_json (files, in describe order).
template <class J>
J writeValue(const FieldInfo& f, const void* cp, const RefNames& names);

// Writes each field of the type, defaults included; when a template is saved, changes() removes
// those that a new component has too.
template <class J>
J writeRecord(const TypeInfo& t, const void* p, const RefNames& names) {
    J o = J::object();
    for (const FieldInfo* f : t.allFields()) o[f->name] = writeValue<J>(*f, f->in(p), names);
    return o;
}

// Turns a field into JSON, kind by kind, in the layout readValue works with. References become
// text through names, so the same storage gives different paths for a scene and for a template.
template <class J>
J writeValue(const FieldInfo& f, const void* cp, const RefNames& names) {
    // The casts and FieldInfo calls below use a plain void pointer; nothing is assigned through it
    // here.
    void* p = const_cast<void*>(cp);
    switch (f.kind) {
        case FieldKind::Bool:
            return *static_cast<bool*>(p);
        case FieldKind::Int:
            return *static_cast<int*>(p);
        case FieldKind::Float:
            return shortest(*static_cast<float*>(p));
        case FieldKind::String:
            return *static_cast<std::string*>(p);
        case FieldKind::Vec2: {
            auto v = *static_cast<Vec2*>(p);
            return J::array({shortest(v.x), shortest(v.y)});
        }
        case FieldKind::Vec3: {
            auto v = *static_cast<Vec3*>(p);
            return J::array({shortest(v.x), shortest(v.y), shortest(v.z)});
        }
        case FieldKind::Quat: {
            // Written as three Euler angles, so readValue takes its Euler branch when it reads
            // them back.
            Vec3 e = static_cast<Quat*>(p)->eulerAngles();
            return J::array({shortest(e.x), shortest(e.y), shortest(e.z)});
        }
        case FieldKind::Color: {
            auto c = *static_cast<Color*>(p);
            return J::array({shortest(c.r), shortest(c.g), shortest(c.b), shortest(c.a)});
        }
        case FieldKind::Enum: {
            const std::string* n = f.enumInfo->nameOf(f.getEnum(p));
            return n ? J(*n) : J(f.getEnum(p));
        }
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef: {
            Object* o = f.getRef(p);
            if (!o) return nullptr;
            // One case serves both kinds: what is not a GameObject here must be a Transform, which
            // makes the static_cast valid, and the object's path is written either way.
            auto* g = dynamic_cast<GameObject*>(o);
            if (!g) g = &static_cast<Transform*>(o)->gameObject();
            return names(*g);
        }
        case FieldKind::ComponentRef: {
            auto* c = static_cast<Component*>(f.getRef(p));
            if (!c) return nullptr;
            return names(c->gameObject()) + ":" + c->type().name;
        }
        case FieldKind::TemplateRef: {
            auto* t = static_cast<TemplateRef*>(p);
            return t->path().empty() ? J(nullptr) : J(t->path());
        }
        case FieldKind::AssetRef: {
            const std::string* s = f.getAssetPath(p);
            return s->empty() ? J(nullptr) : J(*s);
        }
        case FieldKind::Events: {
            J a = J::array();
            for (auto& e : static_cast<EventList*>(p)->entries) {
                J o = J::object();
                // A target that is gone is written as null; otherwise a component's name follows
                // the path after a colon, the form readEvents splits.
                o["target"] =
                    e.target ? J(names(*e.target) + (e.component.empty() ? "" : ":" + e.component))
                             : J(nullptr);
                o["op"] = e.op;
                // The referenced object decides the form, a path or "path:Type". The kind is
                // consulted once neither cast succeeds, to tell a lost reference from a plain
                // value.
                if (auto* g = dynamic_cast<GameObject*>(e.arg.ref.get()))
                    o["arg"] = names(*g);
                else if (auto* c = dynamic_cast<Component*>(e.arg.ref.get()))
                    o["arg"] = names(c->gameObject()) + ":" + c->type().name;
                else if (e.arg.kind == ArgKind::Object || e.arg.kind == ArgKind::Component)
                    o["arg"] = nullptr;  // destroyed since
                else if (e.arg.kind != ArgKind::None)
                    o["arg"] = e.arg.toString();
                a.push_back(o);
            }
            return a;
        }
        case FieldKind::Record:
            return writeRecord<J>(*f.type(), p, names);
        case FieldKind::Array: {
            J a = J::array();
            size_t n = f.size(p);
            for (size_t i = 0; i < n; ++i)
                a.push_back(writeValue<J>(*f.element, f.at(p, i), names));
            return a;
        }
    }
    return nullptr;
}

// ---- files ---------------------------------------------------------------

struct PendingFields {
    // The entry owns nothing: node points into the parsed document, place into Builder::places,
    // and the component belongs to an object in Builder::objects. All three must live until
    // applyFields() has run.
    Component* component;
    const json* node;
    const Place* place;
};

// Builds an object tree in two passes. build() creates the objects and components depth first and
// notes each component's JSON in pending; applyFields() reads the fields once the whole tree
// exists, so a reference may name an object further down the file. The objects stay owned by the
// builder until its caller takes them, so a throw in either pass frees what was made.
struct Builder {
    // A parent comes before its children, so a template's root is at the front.
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<PendingFields> pending;
    std::deque<Place> places;  // the places `pending` and the objects' children point into
    bool templateMode = false;
    std::string file;  // as messages show it

    // A deque leaves its elements where they are when it grows at the end; in a vector the up
    // pointers and those in pending would dangle.
    const Place& keep(Place p) { return places.emplace_back(p); }

    // The keys an object node may have, found in one walk over the node.
    struct NodeKeys {
        const json *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr,
                   *position = nullptr, *rotation = nullptr, *scale = nullptr,
                   *components = nullptr, *children = nullptr, *templatePath = nullptr;

        // Stores a pointer to each value, null for a key not given, and refuses other keys, so a
        // misspelt "postion" fails instead of being ignored.
        NodeKeys(const json& node, const Place& place) {
            for (auto& [k, v] : node.items()) {
                // The chain picks the member itself, not its value, so an unlisted key is told by
                // the address of unknown. Comparing values would not do, as all these pointers
                // start null.
                const json*& slot = k == "name"         ? name
                                    : k == "tag"        ? tag
                                    : k == "layer"      ? layer
                                    : k == "active"     ? active
                                    : k == "position"   ? position
                                    : k == "rotation"   ? rotation
                                    : k == "scale"      ? scale
                                    : k == "components" ? components
                                    : k == "children"   ? children
                                    : k == "template"   ? templatePath
                                                        : unknown;
                if (&slot == &unknown) fail(member(place, k), "unknown key");
                slot = &v;
            }
        }

      private:
        const json* unknown = nullptr;
    };

    // Writes just the parts the node gives, so a template copy keeps its master's position,
    // rotation or scale where the node says nothing.
    static void setTransform(GameObject& g, const NodeKeys& n, const Place& place) {
        if (n.position) {
            auto v = numbers<3>(*n.position, member(place, "position"), "[x, y, z]");
            g.transform().setLocalPosition({v[0], v[1], v[2]});
        }
        if (n.rotation) {
            auto v = numbers<3>(*n.rotation, member(place, "rotation"), "Euler angles [x, y, z]");
            g.transform().setLocalEulerAngles({v[0], v[1], v[2]});
        }
        if (n.scale) {
            auto v = numbers<3>(*n.scale, member(place, "scale"), "[x, y, z]");
            g.transform().setLocalScale({v[0], v[1], v[2]});
        }
    }

    // Makes the node's object, new or copied from a template, applies what the node says about it
    // and builds its children below it. A null parent makes a root. Name, tag, layer, active and
    // transform refer to no other object and are set at once; component fields wait in pending.
    GameObject* build(const json& node, Transform* parent, const Place& place) {
        if (!node.is_object()) expected(place, "an object", node);
        const NodeKeys n(node, place);
        GameObject* g = nullptr;
        if (n.templatePath) {
            const json& t = *n.templatePath;
            if (!t.is_string()) expected(member(place, "template"), "a template path", t);
            GameObject* master;
            try {
                // May first read and build another template file, with a Builder of its own.
                master = &TemplateCache::load(t.get<std::string>());
            } catch (const LoadError& e) {
                fail(member(place, "template"), e.what());
            }
            // The master stays as it is for later copies. The copy's whole tree moves into
            // objects, and g remains valid because moving a unique_ptr does not move its object.
            auto copy = Engine::get().cloneTree(*master);
            g = copy.front().get();
            for (auto& o : copy) objects.push_back(std::move(o));
        } else {
            objects.push_back(std::make_unique<GameObject>());
            g = objects.back().get();
            g->setSourceFile(file);  // a template copy names its template file
        }
        if (parent) g->transform().setParent(parent, false);
        if (n.name) {
            if (!n.name->is_string()) expected(member(place, "name"), "text", *n.name);
            g->name = n.name->get<std::string>();
        }
        if (n.tag) {
            if (!n.tag->is_string()) expected(member(place, "tag"), "text", *n.tag);
            g->setTag(n.tag->get<std::string>());
        }
        if (n.layer) {
            const json& l = *n.layer;
            if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31)
                expected(member(place, "layer"), "a layer 0..31", l);
            g->layer = l.get<int>();
        }
        if (n.active) {
            if (!n.active->is_boolean())
                expected(member(place, "active"), "true or false", *n.active);
            g->setActive(n.active->get<bool>());
        }
        setTransform(*g, n, place);
        if (n.components) {
            const json& cs = *n.components;
            // Kept because the element places point up to it, and applyFields() uses them again.
            const Place& list = keep(member(place, "components"));
            if (!cs.is_array()) expected(list, "a list", cs);
            for (size_t i = 0; i < cs.size(); ++i) {
                const Place& at = keep(element(list, i, cs[i]));
                const json& c = cs[i];
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    expected(at, "{\"type\": \"ComponentName\", ...}", c);
                std::string typeName = c["type"].get<std::string>();
                const TypeInfo* type = TypeRegistry::get().find(typeName);
                if (!type || !type->isComponent())
                    fail(member(at, "type"), "unknown component \"" + typeName + "\"");
                Component* comp = nullptr;
                // In a template copy an entry changes the component of exactly this type, not of a
                // derived one; if there are several, the last is taken. A plain node skips the
                // search, so listing a type twice adds two components.
                if (n.templatePath)
                    for (auto& existing : g->components())
                        if (&existing->type() == type) comp = existing.get();
                if (!comp) comp = g->addComponent(*type);
                pending.push_back({comp, &c, &at});
            }
        }
        // Under a template copy these children are added to those the copy brought along; they do
        // not replace them.
        if (n.children) {
            const json& ch = *n.children;
            const Place& list = keep(member(place, "children"));
            if (!ch.is_array()) expected(list, "a list", ch);
            for (size_t i = 0; i < ch.size(); ++i)
                build(ch[i], &g->transform(), keep(element(list, i, ch[i])));
        }
        return g;
    }

    // nlohmann::json keeps its keys sorted, so a component's fields are set in key order, not in
    // the order of the file, and no field can count on one listed above it having been set first.
    void applyFields(const Resolver& r) {
        for (auto& p : pending) {
            const TypeInfo& t = p.component->type();
            for (auto& [key, value] : p.node->items()) {
                // build() has already used the type, and "enabled" is set through the component
                // itself instead of a field.
                if (key == "type") continue;
                if (key == "enabled") {
                    if (!value.is_boolean())
                        expected(member(*p.place, "enabled"), "true or false", value);
                    p.component->setEnabled(value.get<bool>());
                    continue;
                }
                const FieldInfo* f = t.field(key);
                if (!f) fail(member(*p.place, key), "unknown field of " + t.name);
                readValue(*f, f->in(p.component), value, r, member(*p.place, key));
            }
        }
    }
};

// Far deeper than any authored file; bounds the loader's recursion on hostile input.
constexpr int kMaxJsonDepth = 200;

// The line at which `text` first nests deeper than kMaxJsonDepth, for the message.
int lineTooDeep(const std::string& text) {
    // Counts open brackets as BoundedDocument counts open containers: with a limit of 200, the
    // bracket that makes depth 201 is the one reported. parseText runs this scan once the parser
    // has stopped there.
    int depth = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        switch (*p++) {
            case '"':
                // Skips the whole string, since a bracket inside text opens nothing.
                while (p < end) {
                    char c = *p++;
                    if (c == '\\' && p < end)
                        ++p;  // the escaped character, a quote too
                    else if (c == '"')
                        break;
                }
                break;
            case '[':
            case '{':
                if (++depth > kMaxJsonDepth)
                    return 1 + static_cast<int>(std::count(text.data(), p, '\n'));
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return 0;
}

// Builds the document as the parser reads it, and stops it at the first object or
// list nested deeper than kMaxJsonDepth, so that a good file is read once.
class BoundedDocument {
  public:
    // The document grows inside root, which must outlive this object. json::sax_parse calls the
    // public methods in the order of the text, and a false result from one of them ends the parse.
    explicit BoundedDocument(json& root) : root_(root) {}
    bool tooDeep = false;

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(json::number_integer_t v) { return put(v); }
    bool number_unsigned(json::number_unsigned_t v) { return put(v); }
    bool number_float(json::number_float_t v, const std::string&) { return put(v); }
    bool string(std::string& v) { return put(std::move(v)); }
    bool binary(json::binary_t& v) { return put(json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    bool key(std::string& k) {
        // Makes the member at once and remembers where it is, for the value that follows. If a key
        // is repeated, the later value replaces the earlier one.
        slot_ = &(*open_.back())[std::move(k)];
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    template <class Error>
    bool parse_error(std::size_t, const std::string&, const Error& e) {
        // Without the throw sax_parse would just return false, and parseText would have no message
        // to pass on.
        throw e;
    }

  private:
    json& root_;
    // These pointers stay valid while the tree grows: a new element goes into the innermost open
    // list, and if that list moves its elements, they are already closed and no longer in here.
    std::vector<json*> open_;  // the objects and lists being filled, innermost last
    json* slot_ = nullptr;     // an object's member named by the last key

    // Puts a value where the parse stands: as the document itself, at the end of the open list, or
    // into the member that key() prepared. The address returned lets open() go on filling a
    // container.
    json* place(json&& v) {
        if (open_.empty()) return &(root_ = std::move(v));
        if (open_.back()->is_array()) return &open_.back()->emplace_back(std::move(v));
        return &(*slot_ = std::move(v));
    }
    bool put(json&& v) {
        place(std::move(v));
        return true;
    }
    bool open(json::value_t t) {
        // Checked before the container is added, so no more than 200 are open at once. The flag
        // tells parseText that the parse was stopped for depth.
        if (open_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
            tooDeep = true;
            return false;
        }
        open_.push_back(place(json(t)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }
};

// Parses a whole asset file's text; errors carry no file name (the caller adds it).
json parseText(const std::string& text) {
    json root;
    BoundedDocument doc(root);
    try {
        // The result is not needed: a syntax error throws, and a stop for depth shows in
        // doc.tooDeep.
        json::sax_parse(text, &doc);
    } catch (const json::exception& e) {  // out_of_range too: a number such as 1e400
        throw LoadError(std::string("malformed JSON: ") + e.what());
    }
    if (doc.tooDeep)
        throw LoadError("line " + std::to_string(lineTooDeep(text)) + ": nested deeper than " +
                        std::to_string(kMaxJsonDepth) + " levels");
    return root;
}

json parseJson(const std::string& text, const std::string& shownAs) {
    try {
        return parseText(text);
    } catch (const LoadError& e) {
        throw LoadError(shownAs + ": " + e.what());
    }
}

json parseFile(const std::string& file) {
    std::string text, why;
    if (!paths::readFile(paths::asset(file), text, &why))
        throw LoadError(paths::display(file) + ": cannot read the file (" + why + ")");
    return parseJson(text, paths::display(file));
}

// Builds all roots first and reads the fields afterwards, when the resolver knows every root.
// Errors get the file's name in front here, so the code below does not have to carry it.
std::vector<std::unique_ptr<GameObject>> buildScene(const json& j, const std::string& shownAs) {
    Builder b;
    b.file = shownAs;
    try {
        if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
            expected(Place::root(""), "{\"objects\": [...]}", j);
        // A top-level name is let through without being read; any other extra key is refused.
        for (auto& [k, v] : j.items())
            if (k != "objects" && k != "name") fail(Place::root(k), "unknown key");
        const json& objs = j["objects"];
        const Place& list = b.keep(Place::root("objects"));
        Resolver r;
        for (size_t i = 0; i < objs.size(); ++i)
            r.roots.push_back(b.build(objs[i], nullptr, b.keep(element(list, i, objs[i]))));
        b.applyFields(r);
    } catch (const LoadError& e) {
        throw LoadError(shownAs + ": " + e.what());
    }
    // A return does not move a member by itself, and unique_ptrs cannot be copied, so the move has
    // to be spelled out.
    return std::move(b.objects);
}

}  // namespace

std::vector<std::unique_ptr<GameObject>> loadSceneFile(const std::string& file) {
    return buildScene(parseFile(file), paths::display(file));
}

// Scenes switch through this loader wherever the scene files are linked in.
static const bool sceneLoaderInstalled = (SceneManager::setLoader(&loadSceneFile), true);

std::vector<std::unique_ptr<GameObject>> loadSceneText(const std::string& text,
                                                       const std::string& shownAs) {
    return buildScene(parseJson(text, shownAs), shownAs);
}

// ---- templates ----------------------------------------------------------------

namespace {
// loaded owns the finished masters by file name, the root first in each list. An inProgress entry
// is null while load() has the file's objects built, and points to the root while its fields are
// read; load() uses the difference to tell a template that contains itself from one that merely
// refers to itself.
struct TemplateStore {
    std::map<std::string, std::vector<std::unique_ptr<GameObject>>> loaded;
    std::map<std::string, GameObject*> inProgress;
};
TemplateStore& templates() {
    static TemplateStore s;
    return s;
}
std::string templateFile(std::string path) {
    // "templates/Gun" and "templates/Gun.json" become the same key, so both spellings share one
    // master.
    if (path.size() < 5 || path.substr(path.size() - 5) != ".json") path += ".json";
    return path;
}
}  // namespace

namespace {
std::vector<std::unique_ptr<GameObject>> buildTemplate(const json& j, const std::string& key,
                                                       const std::string& shownAs) {
    Builder b;
    b.templateMode = true;
    b.file = shownAs;
    try {
        GameObject* root = b.build(j, nullptr, b.keep(Place::root("")));
        // From here on the template's own fields may refer to it: load() finds this root instead
        // of starting on the file again.
        templates().inProgress[key] = root;
        Resolver r;
        r.templateMode = true;
        r.roots = {root};
        b.applyFields(r);
        templates().inProgress.erase(key);
    } catch (const LoadError& e) {
        // Also removes the null that load() stored if build() itself failed, so a later try starts
        // afresh.
        templates().inProgress.erase(key);
        std::string what = e.what();
        // rfind with position 0 tests the start alone; a message that already begins with a colon
        // gets no second one.
        throw LoadError(shownAs + (what.rfind(": ", 0) == 0 ? "" : ": ") + what);
    }
    return std::move(b.objects);
}
}  // namespace

std::vector<std::unique_ptr<GameObject>> loadTemplateFile(const std::string& file) {
    // The file name doubles as the key in inProgress, so it has to match the one load() uses,
    // ".json" included.
    auto objs = buildTemplate(parseFile(file), file, paths::display(file));
    for (auto& o : objs) o->template_ = true;
    return objs;
}

std::vector<std::unique_ptr<GameObject>> loadTemplateText(const std::string& text,
                                                          const std::string& shownAs) {
    auto objs = buildTemplate(parseJson(text, shownAs), shownAs, shownAs);
    for (auto& o : objs) o->template_ = true;
    return objs;
}

// Makes no entry in loaded for this file, though templates that its nodes copy are cached as
// usual.
GameObject& buildFromTemplateFile(const std::string& path, Transform* parent) {
    auto objs = loadTemplateFile(templateFile(path));
    GameObject& root = *objs.front();
    if (parent) root.transform().setParent(parent, false);
    Engine::get().adopt(std::move(objs));
    return root;
}

// Returns the one master of a file and reads the file on first use. Finished masters are looked up
// first, then files under way; a new load starts when both miss.
GameObject& TemplateCache::load(const std::string& path) {
    std::string file = templateFile(path);
    auto& s = templates();
    if (auto it = s.loaded.find(file); it != s.loaded.end()) return *it->second.front();
    if (auto it = s.inProgress.find(file); it != s.inProgress.end()) {
        // Null means the file's objects are still being built and the request comes out of that
        // work, directly or through another template, so there is no complete tree to return.
        if (!it->second)
            throw LoadError(paths::display(file) + ": the template contains a copy of itself");
        return *it->second;
    }
    // Set before the file is read, so that a nested request for it is noticed. buildTemplate later
    // puts the root here and then removes the entry.
    s.inProgress[file] = nullptr;
    std::vector<std::unique_ptr<GameObject>> objs;
    try {
        objs = loadTemplateFile(file);
    } catch (...) {
        // buildTemplate removes the entry for its own LoadErrors; this also covers a file that
        // cannot be read or parsed and other exceptions.
        s.inProgress.erase(file);
        throw;
    }
    GameObject& root = *objs.front();
    // Moving the list leaves the objects where they are, so root and the references handed out
    // during the load stay valid.
    s.loaded[file] = std::move(objs);
    return root;
}

// Destroys the masters, so references that load() returned earlier must not be used afterwards;
// the next request reads the file again.
void TemplateCache::clear() { templates().loaded.clear(); }

void TemplateRef::setPath(const std::string& path) {
    path_ = path;
    // Loads at once, so a missing or faulty template fails while the referring file is read, not
    // when it is first copied.
    root_ = path.empty() ? nullptr : &TemplateCache::load(path);
}

// ---- writing files ----------------------------------------------------------------

namespace {

using ojson = nlohmann::ordered_json;
constexpr size_t kLineWidth = 100;

// number() takes a whole number for a float field too, so dropping ".0" loses nothing when the
// file is read back.
std::string scalarText(const ojson& v) {
    std::string t = v.dump();
    // Whole numbers as people write them: 5, not 5.0.
    if (v.is_number_float() && t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0)
        t.resize(t.size() - 2);
    return t;
}

std::string oneLine(const ojson& v) {
    if (v.is_array()) {
        std::string t = "[";
        for (size_t i = 0; i < v.size(); ++i) t += (i ? ", " : "") + oneLine(v[i]);
        return t + "]";
    }
    if (v.is_object()) {
        std::string t = "{";
        bool first = true;
        for (auto& [k, e] : v.items()) {
            t += (first ? "" : ", ") + ojson(k).dump() + ": " + oneLine(e);
            first = false;
        }
        return t + "}";
    }
    return scalarText(v);
}

// Whatever fits stays on one line; longer lists of plain values fill lines;
// everything else opens up, two blanks an indent.
void layout(const ojson& v, size_t indent, size_t column, std::string& out) {
    // column is where the value starts on its line, indent the depth of that line; they differ for
    // an object's member, which starts after its key.
    std::string flat = oneLine(v);
    // One more character is reserved for a comma that may follow: from column 40 a text of 59 fits
    // into 100 and one of 60 does not. Plain values and empty containers cannot be broken, so they
    // stay flat at any length.
    if (column + flat.size() + 1 <= kLineWidth || !(v.is_array() || v.is_object()) || v.empty()) {
        out += flat;
        return;
    }
    std::string pad(indent + 2, ' ');
    if (v.is_array()) {
        bool plain = true;
        // One list or object among the elements is enough to give each element its own line.
        for (auto& e : v) plain = plain && !e.is_array() && !e.is_object();
        out += "[\n" + pad;
        size_t col = pad.size();
        for (size_t i = 0; i < v.size(); ++i) {
            std::string item = plain ? oneLine(v[i]) : std::string();
            if (i) {
                // Counts the comma and blank, the item and a comma after it: at column 90 an item
                // of 7 still fits (90 + 2 + 7 + 1 = 100), while one of 8 starts a new line.
                if (plain && col + 2 + item.size() + 1 <= kLineWidth) {
                    out += ", ";
                    col += 2;
                } else {
                    out += ",\n" + pad;
                    col = pad.size();
                }
            }
            if (plain) {
                out += item;
                col += item.size();
            } else {
                layout(v[i], indent + 2, pad.size(), out);
            }
        }
        out += "\n" + std::string(indent, ' ') + "]";
        return;
    }
    out += "{\n";
    bool first = true;
    for (auto& [k, e] : v.items()) {
        if (!first) out += ",\n";
        first = false;
        std::string key = pad + ojson(k).dump() + ": ";
        out += key;
        // key already includes the indent, so its size is the column at which the member's value
        // starts.
        layout(e, indent + 2, key.size(), out);
    }
    out += "\n" + std::string(indent, ' ') + "}";
}

// What a new component of this type holds, field by field.
const ojson& defaultsOf(const TypeInfo& t) {
    // Filled once per type and kept for the rest of the program. A std::map does not move its
    // entries, so a returned reference stays valid when other types are added.
    static std::map<const TypeInfo*, ojson> cache;
    auto it = cache.find(&t);
    if (it != cache.end()) return it->second;
    // Made just to be read; it is added to no object and destroyed on return.
    std::unique_ptr<Component> fresh = t.create();
    return cache[&t] = writeRecord<ojson>(t, fresh.get(), RefNames{});
}

// The parts of `now` that differ from `before`; records keep only their changed fields.
ojson changes(const ojson& now, const ojson& before) {
    // With r {x: 1, y: 2} now and {x: 0, y: 2} before, the result holds r {x: 1}, and readRecord
    // leaves y at its default. Lists are compared and written whole, because the file has no form
    // for changing single elements.
    ojson out = ojson::object();
    for (auto& [k, v] : now.items()) {
        auto b = before.find(k);
        if (b == before.end()) {
            out[k] = v;
        } else if (v.is_object() && b->is_object()) {
            ojson inner = changes(v, *b);
            if (!inner.empty()) out[k] = std::move(inner);
        } else if (v != *b) {
            out[k] = v;
        }
    }
    return out;
}

ojson numbersOf(Vec3 v) { return ojson::array({shortest(v.x), shortest(v.y), shortest(v.z)}); }

// Writes one object and, by recursion, its children, leaving out what a new object has anyway.
// Copies of templates come out in full as plain nodes, since no "template" key is written here.
ojson writeNode(const GameObject& g, const RefNames& names) {
    ojson n = ojson::object();
    n["name"] = g.name;
    // The default tag is read from a new object instead of being repeated as text, so the two
    // cannot drift apart.
    if (g.tag() != GameObject().tag()) n["tag"] = g.tag();
    if (g.layer != 0) n["layer"] = g.layer;
    if (!g.activeSelf()) n["active"] = false;
    const Transform& t = g.transform();
    if (t.localPosition() != Vec3{}) n["position"] = numbersOf(t.localPosition());
    // Many sets of angles give the same rotation; the authored ones keep the numbers as they were
    // typed instead of an equal but different set.
    if (Vec3 e = t.authoredLocalEulerAngles(); e != Vec3{}) n["rotation"] = numbersOf(e);
    if (t.localScale() != Vec3::one()) n["scale"] = numbersOf(t.localScale());
    if (!g.components().empty()) {
        ojson cs = ojson::array();
        for (auto& c : g.components()) {
            ojson o = ojson::object();
            // ordered_json keeps insertion order, so the type comes first, then enabled, then the
            // changed fields.
            o["type"] = c->type().name;
            if (!c->enabled()) o["enabled"] = false;
            ojson fields =
                changes(writeRecord<ojson>(c->type(), c.get(), names), defaultsOf(c->type()));
            for (auto& [k, v] : fields.items()) o[k] = v;
            cs.push_back(std::move(o));
        }
        n["components"] = std::move(cs);
    }
    if (t.childCount() > 0) {
        ojson ch = ojson::array();
        for (Transform* c : t.children()) ch.push_back(writeNode(c->gameObject(), names));
        n["children"] = std::move(ch);
    }
    return n;
}

}  // namespace

void setNamedPlaces(bool on) { namedPlaces = on; }

std::string templateText(const GameObject& root) {
    std::string out;
    // Passing the root makes references relative to it, in the form a template-mode Resolver looks
    // up.
    layout(writeNode(root, RefNames{&root}), 0, 0, out);
    return out + "\n";
}

// ---- fields from outside --------------------------------------------------------

Component* resolveComponent(std::string_view address, std::string* error) {
    // Splits at the last colon, so an object name may contain one. error may be null and is
    // written just on failure.
    size_t colon = address.rfind(':');
    if (colon == std::string_view::npos) {
        if (error) *error = "expected Path:Type, got \"" + std::string(address) + "\"";
        return nullptr;
    }
    std::string_view path = address.substr(0, colon), typeName = address.substr(colon + 1);
    GameObject* g = Engine::get().findPath(path);
    if (!g) {
        if (error) *error = "no object at \"" + std::string(path) + "\"";
        return nullptr;
    }
    Component* c = g->getComponent(typeName);
    if (!c && error)
        *error = "no component " + std::string(typeName) + " on \"" + std::string(path) + "\"";
    return c;
}

std::optional<FieldHandle> resolveField(std::string_view address, std::string* error) {
    // "Path:Type.field.sub[2]"; the type name ends at the first '.' after the colon.
    size_t colon = address.rfind(':');
    // The search starts at the colon, so dots in object names do no harm: in
    // "Level.1/Player:DamageManager.maxHp" the field begins after DamageManager.
    size_t dot =
        colon == std::string_view::npos ? std::string_view::npos : address.find('.', colon);
    if (dot == std::string_view::npos) {
        if (error) *error = "expected Path:Type.field, got \"" + std::string(address) + "\"";
        return std::nullopt;
    }
    Component* c = resolveComponent(address.substr(0, dot), error);
    if (!c) return std::nullopt;
    // storage starts as the component and info as null; each name or index below moves both on to
    // the part reached so far. They must change together, since info tells how to read what
    // storage points at.
    FieldHandle h{nullptr, c, c};
    const TypeInfo* type = &c->type();
    std::string_view rest = address.substr(dot + 1);
    while (!rest.empty()) {
        // For "guns[2].ammo" the first round takes the name guns, the index loop takes [2], the
        // dot is dropped and type becomes the elements' record; the second round looks up ammo
        // there.
        size_t end = rest.find_first_of(".[");
        std::string_view name = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
        if (!name.empty()) {
            // type is null after a field that is not a record, such as a number, which has no
            // parts to name.
            if (!type) {
                if (error) *error = "\"" + std::string(name) + "\" is not inside a record";
                return std::nullopt;
            }
            const FieldInfo* f = type->field(name);
            if (!f) {
                if (error) *error = type->name + " has no field \"" + std::string(name) + "\"";
                return std::nullopt;
            }
            h.storage = f->in(h.storage);
            h.info = f;
        }
        // A loop, so lists within lists work: each index moves info on to the description of the
        // element.
        while (!rest.empty() && rest.front() == '[') {
            size_t close = rest.find(']');
            if (!h.info || h.info->kind != FieldKind::Array || close == std::string_view::npos) {
                if (error) *error = "bad index in \"" + std::string(address) + "\"";
                return std::nullopt;
            }
            size_t idx = std::strtoul(std::string(rest.substr(1, close - 1)).c_str(), nullptr, 10);
            if (idx >= h.info->size(h.storage)) {
                if (error)
                    *error = "index " + std::to_string(idx) + " out of range in \"" +
                             std::string(address) + "\"";
                return std::nullopt;
            }
            h.storage = h.info->at(h.storage, idx);
            h.info = h.info->element.get();
            rest.remove_prefix(close + 1);
        }
        if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
        type = h.info && h.info->kind == FieldKind::Record ? h.info->type() : nullptr;
    }
    // Reached with "Path:Type.", where nothing follows the dot and the loop never ran.
    if (!h.info) {
        if (error) *error = "no field named in \"" + std::string(address) + "\"";
        return std::nullopt;
    }
    // The handle points into the live component, so it must not be used once the component is
    // destroyed or a list on the way to the field is resized.
    return h;
}

std::string fieldToText(const FieldInfo& f, const void* storage) {
    return writeValue<json>(f, storage, RefNames{}).dump();
}

// Reads onto the record as it stands, so fields the file omits keep their present values. Messages
// carry no file name; AssetCache::load puts it in front when this runs inside a loader.
void readRecordFile(const TypeInfo& type, void* record, const std::string& fullPath) {
    std::string text, why;
    if (!paths::readFile(fullPath, text, &why))
        throw LoadError("cannot read the file (" + why + ")");
    json j = parseText(text);
    // Asset files stand alone: they refer to no scene objects.
    readRecord(type, record, j, Resolver{}, Place::root(""));
}

// Plain values go through OpArg::parse. Object and component arguments are looked up like
// references in a file, with a thrown error turned into text for the caller.
std::optional<OpArg> parseOpArg(const OpInfo& op, std::string_view text, std::string* error) {
    if (op.arg != ArgKind::Object && op.arg != ArgKind::Component) {
        auto a = OpArg::parse(op.arg, text);
        if (!a && error) *error = "argument \"" + std::string(text) + "\" does not fit " + op.name;
        return a;
    }
    try {
        // The text becomes a JSON string without being parsed, so parseObjectRef and
        // parseComponentRef see no null here and their results can be dereferenced.
        json path = std::string(text);
        if (op.arg == ArgKind::Object)
            return OpArg::object(*parseObjectRef(path, liveResolver(), Place::root(op.name)));
        return OpArg::component(
            *parseComponentRef(path, *op.argType(), liveResolver(), Place::root(op.name)));
    } catch (const LoadError& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

bool fieldFromText(const FieldInfo& f, void* storage, std::string_view text, std::string* error) {
    // Parses without exceptions; text that is not JSON gives a discarded value. So 5 is a number,
    // while Player or Door:Lock becomes text, and digits meant for a text field need their quotes.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) j = std::string(text);  // a bare word is text
    try {
        readValue(f, storage, j, liveResolver(), Place::root(f.name));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    return true;
}

}  // namespace eng
