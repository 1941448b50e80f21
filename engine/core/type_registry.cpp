/*
 * Answers look-ups by name for described types and turns operation arguments into text and back.
 * TypeInfo::of<T>() builds a type's description once, ENG_REGISTER puts a pointer to it into the
 * registry, and find() hands it back. From there field() and op() search the type and then its
 * bases, while allFields() and referenceFields() return lists that list() builds on first use.
 */
#include "engine/core/type_registry.hpp"

#include <charconv>
#include <cstdlib>

#include "engine/core/game_object.hpp"

namespace eng {

const std::string* EnumInfo::nameOf(int v) const {
    for (auto& [n, val] : values)
        if (val == v) return &n;
    return nullptr;
}

std::optional<int> EnumInfo::valueOf(std::string_view name) const {
    for (auto& [n, val] : values)
        if (n == name) return val;
    return std::nullopt;
}

std::optional<OpArg> OpArg::parse(ArgKind want, std::string_view text) {
    OpArg a;
    a.kind = want;
    std::string t(text);
    switch (want) {
        case ArgKind::None:
            return a;
        case ArgKind::Bool:
            if (t == "true" || t == "1")
                a.b = true;
            else if (t == "false" || t == "0")
                a.b = false;
            else
                return std::nullopt;
            return a;
        case ArgKind::Int: {
            auto r = std::from_chars(t.data(), t.data() + t.size(), a.i);
            // The whole text must be used: "12x" stops at the x and is refused, as is a number too
            // large for int.
            if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
            return a;
        }
        case ArgKind::Float: {
            char* end = nullptr;
            a.f = std::strtof(t.c_str(), &end);
            // Empty text needs its own test, since strtof would stop at its end and look
            // successful.
            if (t.empty() || end != t.c_str() + t.size()) return std::nullopt;
            return a;
        }
        case ArgKind::String:
            a.s = t;
            return a;
        case ArgKind::Object:
        case ArgKind::Component:
            return std::nullopt;
    }
    return std::nullopt;
}

OpArg OpArg::object(GameObject& g) {
    OpArg a;
    a.kind = ArgKind::Object;
    a.ref = &g;
    return a;
}

OpArg OpArg::component(Component& c) {
    OpArg a;
    a.kind = ArgKind::Component;
    a.ref = &c;
    return a;
}

std::string OpArg::toString() const {
    switch (kind) {
        case ArgKind::None:
            return "";
        case ArgKind::Bool:
            return b ? "true" : "false";
        case ArgKind::Int:
            return std::to_string(i);
        case ArgKind::Float: {
            char buf[32];
            // to_chars writes the shortest text that reads back as the same float, without a
            // terminating zero, so r.ptr marks the end.
            auto r = std::to_chars(buf, buf + sizeof buf, f);
            return std::string(buf, r.ptr);
        }
        case ArgKind::String:
            return s;
        case ArgKind::Object:
        case ArgKind::Component:
            return "";  // a path, which only the scene files know how to write
    }
    return "";
}

// Starts at the most derived type, so its field hides a base field of the same name.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::mayHoldReference(const FieldInfo& f) {
    switch (f.kind) {
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
        case FieldKind::Events:
            return true;
        case FieldKind::Record: {
            const TypeInfo* t = f.type();
            if (t->listing_) return true;  // a record inside itself: assume it may
            return !t->referenceFields().empty();
        }
        case FieldKind::Array:
            return mayHoldReference(*f.element);
        default:
            return false;
    }
}

// listing_ is set before the scan because a record holding an array of itself leads
// mayHoldReference() back to this type, and the flag ends that recursion. The lists point into the
// fields vectors, which must not change once this has run.
void TypeInfo::list() const {
    if (listed_ || listing_) return;
    listing_ = true;
    if (base) all_ = base->allFields();
    for (auto& f : fields) all_.push_back(&f);
    for (const FieldInfo* f : all_)
        if (mayHoldReference(*f)) references_.push_back(f);
    listing_ = false;
    listed_ = true;
}

const std::vector<const FieldInfo*>& TypeInfo::allFields() const {
    list();
    return all_;
}

const std::vector<const FieldInfo*>& TypeInfo::referenceFields() const {
    list();
    return references_;
}

int TypeInfo::nextId() {
    static int next = 0;
    return next++;
}

// A type derives from itself here, and an equal name is enough even between two separate TypeInfo
// objects.
bool TypeInfo::derivesFrom(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other || t->name == other.name) return true;
    return false;
}

// Built on the first call, so ENG_REGISTER can add types during static initialization in whatever
// order the source files run.
TypeRegistry& TypeRegistry::get() {
    static TypeRegistry r;
    return r;
}

// Keeps the pointer, not a copy, so info must stay alive; a second type of the same name replaces
// the first.
void TypeRegistry::add(const TypeInfo& info) { types_[info.name] = &info; }

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [k, v] : types_) out.push_back(v);
    return out;
}

}  // namespace eng
