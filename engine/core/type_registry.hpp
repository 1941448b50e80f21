#pragma once
// The component and record registry.
//
// Every component and plain record declares its authored fields and its
// callable operations once, in a `describe` function:
//
//   class DamageManager : public eng::Component {
//       ENG_COMPONENT(DamageManager)
//       float hp = 100;                        // the default is the initializer
//       void Revive();
//   };
//   // DamageManager.cpp
//   ENG_REGISTER(DamageManager)
//   void DamageManager::describe(eng::TypeBuilder<DamageManager>& t) {
//       t.field("hp", &DamageManager::hp).op("Revive", &DamageManager::Revive);
//   }
//
// The scene loader sets fields by these names, delayed calls and button bindings
// call operations by name, and the automation driver reads and writes both.
//
// An operation that code calls by name (a delayed call, an event entry built in
// code) takes its name from a constant declared beside the component and used in
// describe() too, so a misspelt name does not compile:
//
//   class GamePlay : public eng::Component {
//       ENG_COMPONENT(GamePlay)
//       struct Op { static constexpr eng::OpName gameover{"gameover"}; };
//       void gameover();
//   };
//   t.op(Op::gameover, &GamePlay::gameover);   ...   invoke(Op::gameover, 5);
//
// An operation may take one argument: bool, int, float, text, a scene object
// (`eng::GameObject&`) or a component (`Gun&`). Scene files give an object as
// its path and a component as "Path:Type" (or the path alone for the first
// component of the wanted type); the loader resolves and checks both.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/math/color.hpp"
#include "engine/math/quat.hpp"

namespace eng {

class Component;
class GameObject;
class Transform;
class TemplateRef;
class EventList;
template <class A>
class AssetRef;
struct TypeInfo;

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Quat,          // authored as Euler degrees [x, y, z]
    Color,         // [r, g, b] or [r, g, b, a], or "#rrggbb[aa]"
    Enum,          // by name, or by number
    ObjectRef,     // "Path/To/Object"
    TransformRef,  // same, the object's transform
    ComponentRef,  // "Path/To/Object:TypeName", or the path alone for the first match
    TemplateRef,   // "templates/name" (a template file under assets/)
    AssetRef,      // "pictures/name.png", loaded by the asset type's loader
    Events,        // [{"target": "Path:Type", "op": "Name", "arg": ...}, ...]
    Record,        // a nested plain record as a JSON object
    Array,         // a JSON array of any of the above
};

// Names of an enumeration's values: specialise `EnumNames<E>` with ENG_ENUM.
struct EnumInfo {
    std::vector<std::pair<std::string, int>> values;
    const std::string* nameOf(int v) const;
    std::optional<int> valueOf(std::string_view name) const;
};
template <class E>
struct EnumNames;

struct FieldInfo {
    std::string name;
    FieldKind kind{};
    std::function<void*(void*)> access;    // owner -> storage
    void (*assign)(void*, const void*){};  // copies a value of this field's type
    const TypeInfo* (*type)(){};           // Record: its type; ComponentRef: the target type
    const EnumInfo* enumInfo{};
    int (*getEnum)(const void*){};
    void (*setEnum)(void*, int){};
    // References: read and write the target through the common base.
    Object* (*getRef)(const void*){};
    void (*setRef)(void*, Object*){};
    const char* assetType{};
    void (*setAssetPath)(void*, const std::string&){};
    const std::string* (*getAssetPath)(const void*){};
    // Arrays: element description (its `access` is the identity) and vector operations.
    std::shared_ptr<FieldInfo> element;
    std::size_t (*size)(const void*){};
    void (*resize)(void*, std::size_t){};
    void* (*at)(void*, std::size_t){};

    void* in(void* owner) const { return access(owner); }
    const void* in(const void* owner) const { return access(const_cast<void*>(owner)); }
};

// The name of a registered operation, for calls by name from code; see above.
class OpName {
  public:
    explicit constexpr OpName(std::string_view name) : name_(name) {}
    constexpr std::string_view str() const { return name_; }

  private:
    std::string_view name_;
};

// The argument of an operation called by name.
enum class ArgKind { None, Bool, Int, Float, String, Object, Component };
struct OpArg {
    ArgKind kind = ArgKind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Ref<Object> ref;  // Object: the GameObject; Component: the component
    // Parses text for an operation expecting `want`; nullopt if it does not fit.
    // Objects and components are paths: resolve them with parseOpArg (field_text.hpp)
    // or the scene loader.
    static std::optional<OpArg> parse(ArgKind want, std::string_view text);
    static OpArg object(GameObject& g);
    static OpArg component(Component& c);
    std::string toString() const;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    const TypeInfo* (*argType)(){};  // Component: the wanted type
    std::function<void(Component&, const OpArg&)> call;
};

// The per-frame hooks a component type overrides; the engine calls only those.
enum ComponentHook : unsigned {
    kHookUpdate = 1,
    kHookFixedUpdate = 2,
    kHookLateUpdate = 4,
    kHookOnGUI = 8
};

namespace detail {
// A hook's member pointer names the class that last declared it.
template <class P>
constexpr unsigned hookIf(P, unsigned bit) {
    return std::is_same_v<P, void (Component::*)()> ? 0u : bit;
}
}  // namespace detail

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;  // this type's own fields; base fields come first in allFields()
    std::vector<OpInfo> ops;
    std::function<std::unique_ptr<Component>()> create;  // components only
    int id = 0;                                          // dense, in order of first use
    unsigned hooks = ~0u;  // components: the per-frame hooks the type overrides (kHook*)

    // Whether a component whose registered type is this one is also a `target`:
    // `test` (a dynamic_cast on that component) answers the first time a pair is
    // asked; later look-ups read the answer kept here, indexed by the target's id.
    template <class Test>
    bool isA(const TypeInfo& target, Test&& test) const {
        if (this == &target) return true;
        const size_t i = static_cast<size_t>(target.id);
        if (i < kinds_.size() && kinds_[i] != 0) return kinds_[i] > 0;
        const bool yes = test();
        if (i >= kinds_.size()) kinds_.resize(i + 1, 0);
        kinds_[i] = yes ? 1 : -1;
        return yes;
    }

    bool isComponent() const { return static_cast<bool>(create); }
    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    // Every field, the base type's first; built once, on first use.
    const std::vector<const FieldInfo*>& allFields() const;
    // The fields that can hold a reference to an object or component (directly, or in
    // a record or list), which a copy of a tree points at its own objects.
    const std::vector<const FieldInfo*>& referenceFields() const;
    bool derivesFrom(const TypeInfo& other) const;

    template <class T>
    static const TypeInfo& of();
    static int nextId();

  private:
    mutable std::vector<signed char> kinds_;  // by target id: 0 not asked, 1 yes, -1 no
    mutable std::vector<const FieldInfo*> all_, references_;
    mutable bool listed_ = false, listing_ = false;
    void list() const;
    static bool mayHoldReference(const FieldInfo& f);
};

class TypeRegistry {
  public:
    static TypeRegistry& get();
    void add(const TypeInfo& info);
    const TypeInfo* find(std::string_view name) const;
    std::vector<const TypeInfo*> all() const;

  private:
    std::map<std::string, const TypeInfo*, std::less<>> types_;
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsAssetRef : std::false_type {};
template <class A>
struct IsAssetRef<AssetRef<A>> : std::true_type {
    using Asset = A;
};
template <class T>
concept Described = requires {
    T::describe;
};
template <class T>
concept HasEnumNames = requires {
    EnumNames<T>::info();
};

template <class F>
void describeValue(FieldInfo& f);

template <class E>
struct VectorOps {
    static std::size_t size(const void* v) { return static_cast<const std::vector<E>*>(v)->size(); }
    static void resize(void* v, std::size_t n) { static_cast<std::vector<E>*>(v)->resize(n); }
    static void* at(void* v, std::size_t i) { return &(*static_cast<std::vector<E>*>(v))[i]; }
};

template <class F>
void describeValue(FieldInfo& f) {
    f.assign = [](void* d, const void* s) { *static_cast<F*>(d) = *static_cast<const F*>(s); };
    if constexpr (std::is_same_v<F, bool>) {
        f.kind = FieldKind::Bool;
    } else if constexpr (std::is_same_v<F, int>) {
        f.kind = FieldKind::Int;
    } else if constexpr (std::is_same_v<F, float>) {
        f.kind = FieldKind::Float;
    } else if constexpr (std::is_same_v<F, std::string>) {
        f.kind = FieldKind::String;
    } else if constexpr (std::is_same_v<F, Vec2>) {
        f.kind = FieldKind::Vec2;
    } else if constexpr (std::is_same_v<F, Vec3>) {
        f.kind = FieldKind::Vec3;
    } else if constexpr (std::is_same_v<F, Quat>) {
        f.kind = FieldKind::Quat;
    } else if constexpr (std::is_same_v<F, Color>) {
        f.kind = FieldKind::Color;
    } else if constexpr (std::is_enum_v<F>) {
        static_assert(HasEnumNames<F>, "declare the enumeration's names with ENG_ENUM");
        f.kind = FieldKind::Enum;
        f.enumInfo = &EnumNames<F>::info();
        f.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const F*>(p)); };
        f.setEnum = [](void* p, int v) { *static_cast<F*>(p) = static_cast<F>(v); };
    } else if constexpr (IsRef<F>::value) {
        using T = typename IsRef<F>::Target;
        f.getRef = [](const void* p) -> Object* { return static_cast<const F*>(p)->get(); };
        f.setRef = [](void* p, Object* o) { *static_cast<F*>(p) = dynamic_cast<T*>(o); };
        if constexpr (std::is_same_v<T, GameObject>) {
            f.kind = FieldKind::ObjectRef;
        } else if constexpr (std::is_same_v<T, Transform>) {
            f.kind = FieldKind::TransformRef;
        } else {
            static_assert(std::is_base_of_v<Component, T>, "Ref fields hold objects or components");
            f.kind = FieldKind::ComponentRef;
            f.type = [] { return &TypeInfo::of<T>(); };
        }
    } else if constexpr (std::is_same_v<F, TemplateRef>) {
        f.kind = FieldKind::TemplateRef;
    } else if constexpr (IsAssetRef<F>::value) {
        f.kind = FieldKind::AssetRef;
        f.assetType = IsAssetRef<F>::Asset::kAssetType;
        f.setAssetPath = [](void* p, const std::string& path) {
            static_cast<F*>(p)->setPath(path);
        };
        f.getAssetPath = [](const void* p) { return &static_cast<const F*>(p)->path(); };
    } else if constexpr (std::is_same_v<F, EventList>) {
        f.kind = FieldKind::Events;
    } else if constexpr (IsVector<F>::value) {
        using E = typename IsVector<F>::Element;
        static_assert(!std::is_same_v<E, bool>, "use std::vector<int> for a list of flags");
        f.kind = FieldKind::Array;
        f.element = std::make_shared<FieldInfo>();
        f.element->name = "[]";
        f.element->access = [](void* p) { return p; };
        describeValue<E>(*f.element);
        f.size = &VectorOps<E>::size;
        f.resize = &VectorOps<E>::resize;
        f.at = &VectorOps<E>::at;
    } else {
        static_assert(Described<F>, "field type is not supported by the registry");
        f.kind = FieldKind::Record;
        f.type = [] { return &TypeInfo::of<F>(); };
    }
}

template <class A>
constexpr ArgKind argKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return ArgKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return ArgKind::String;
    else if constexpr (std::is_same_v<D, GameObject>) {
        static_assert(std::is_lvalue_reference_v<A>, "take a scene object as GameObject&");
        return ArgKind::Object;
    } else {
        static_assert(std::is_base_of_v<Component, D> && std::is_lvalue_reference_v<A>,
                      "operations take bool, int, float, text, GameObject& or a component&");
        return ArgKind::Component;
    }
}
// The target of an object or component argument; absent once it was destroyed
// (the call then fails as any use of a missing reference does).
template <class D>
D& argTarget(const OpArg& a) {
    Object* o = a.ref.get();
    D* d = dynamic_cast<D*>(o);
    if (!d) throw MissingReference("the argument is missing or destroyed");
    return *d;
}
template <class A>
decltype(auto) argValue(const OpArg& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return a.b;
    else if constexpr (std::is_same_v<D, int>)
        return a.i;
    else if constexpr (std::is_same_v<D, float>)
        return a.f;
    else if constexpr (std::is_same_v<D, std::string>)
        return (a.s);
    else
        return argTarget<D>(a);
}
// Starts a routine returned by an operation; defined with the engine.
void startRoutineFor(Component& c, Routine r);
}  // namespace detail

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.access = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        detail::describeValue<F>(f);
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An operation callable by name: void() or void(A) with A one of bool, int,
    // float, std::string, GameObject& or a component&; an operation returning a
    // Routine is started as a routine of the component.
    template <class R>
    TypeBuilder& op(std::string name, R (T::*fn)()) {
        info_.ops.push_back(
            {std::move(name), ArgKind::None, nullptr, [fn](Component& c, const OpArg&) {
                 run<R>(c, [&] { return (static_cast<T&>(c).*fn)(); });
             }});
        return *this;
    }
    template <class R, class A>
    TypeBuilder& op(std::string name, R (T::*fn)(A)) {
        using D = std::remove_cvref_t<A>;
        OpInfo info{std::move(name), detail::argKindOf<A>(), nullptr,
                    [fn](Component& c, const OpArg& a) {
                        run<R>(c, [&] { return (static_cast<T&>(c).*fn)(detail::argValue<A>(a)); });
                    }};
        if constexpr (detail::argKindOf<A>() == ArgKind::Component)
            info.argType = [] { return &TypeInfo::of<D>(); };
        info_.ops.push_back(std::move(info));
        return *this;
    }
    template <class Fn>
    TypeBuilder& op(OpName name, Fn fn) {
        return op(std::string(name.str()), fn);
    }

    // Inherits the fields and operations of a registered base class.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = &TypeInfo::of<B>();
        return *this;
    }

  private:
    template <class R, class Call>
    static void run(Component& c, Call&& call) {
        if constexpr (std::is_same_v<R, Routine>)
            detail::startRoutineFor(c, call());
        else
            static_cast<void>(call());
    }
    TypeInfo& info_;
};

template <class T>
const TypeInfo& TypeInfo::of() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.name = T::kTypeName;
        i.id = nextId();
        TypeBuilder<T> b(i);
        T::describe(b);
        if constexpr (std::is_base_of_v<Component, T>) {
            if constexpr (requires { T::engHooks(); }) i.hooks = T::engHooks();
            if constexpr (!std::is_abstract_v<T>)
                i.create = [] { return std::unique_ptr<Component>(new T()); };
        }
        return i;
    }();
    return info;
}

}  // namespace eng

// Inside a component class: declares its registry name and describe function.
#define ENG_COMPONENT(T)                                                              \
  public:                                                                             \
    static constexpr const char* kTypeName = #T;                                      \
    static void describe(::eng::TypeBuilder<T>& t);                                   \
    const ::eng::TypeInfo& type() const override { return ::eng::TypeInfo::of<T>(); } \
    static unsigned engHooks() {                                                      \
        using ::eng::detail::hookIf;                                                  \
        return hookIf(&T::update, ::eng::kHookUpdate) |                               \
               hookIf(&T::fixedUpdate, ::eng::kHookFixedUpdate) |                     \
               hookIf(&T::lateUpdate, ::eng::kHookLateUpdate) |                       \
               hookIf(&T::onGUI, ::eng::kHookOnGUI);                                  \
    }                                                                                 \
                                                                                      \
  public:

// Inside a plain record struct (nested in fields, arrays of them).
#define ENG_RECORD(T)                            \
    static constexpr const char* kTypeName = #T; \
    static void describe(::eng::TypeBuilder<T>& t);

// In the component's .cpp file: makes the type known by name to scene files.
#define ENG_REGISTER(T)                                     \
    static const bool eng_registered_##T [[maybe_unused]] = \
        (::eng::TypeRegistry::get().add(::eng::TypeInfo::of<T>()), true);

// Names of an enumeration's values in order, starting at 0:
//   ENG_ENUM(ModeType, "Survival", "Hunter", "Campaign")
// At namespace scope of `eng`-free code; declare it once, in a header.
#define ENG_ENUM(E, ...)                                                           \
    template <>                                                                    \
    struct eng::EnumNames<E> {                                                     \
        static const ::eng::EnumInfo& info() {                                     \
            static const ::eng::EnumInfo i = [] {                                  \
                ::eng::EnumInfo r;                                                 \
                int n = 0;                                                         \
                for (const char* s : {__VA_ARGS__}) r.values.emplace_back(s, n++); \
                return r;                                                          \
            }();                                                                   \
            return i;                                                              \
        }                                                                          \
    };
