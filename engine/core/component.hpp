#pragma once
// A behaviour attached to a GameObject. The engine calls its lifecycle hooks:
//
//   awake        once, when its object is first active in the hierarchy
//   onEnable     each time it becomes enabled and active
//   start        once, before its first update
//   update       every frame          } while enabled and active,
//   fixedUpdate  every physics step   } after start
//   lateUpdate   after the physics steps of a frame
//   onGUI        when the screen is drawn
//   onDisable    when disabled, deactivated or about to be destroyed
//   onDestroy    when destroyed (only if awake ran)
//
// Exceptions thrown from a hook are logged and do not stop the frame.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/source_place.hpp"
#include "engine/core/type_registry.hpp"

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
  public:
    static constexpr const char* kTypeName = "Component";
    static void describe(TypeBuilder<Component>&) {}
    virtual const TypeInfo& type() const = 0;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    bool destroyPending() const { return destroyed_; }  // destroyed, gone at the end of the frame
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // Delayed calls of this component's registered operations, on scaled time.
    // They keep running while the component is disabled and end with it. Names
    // are the component's OpName constants (type_registry.hpp); a name this
    // component has not registered is a programmer error (assert.hpp).
    void invoke(OpName op, float delay, SourcePlace where = SourcePlace::current());
    void invokeRepeating(OpName op, float delay, float rate,
                         SourcePlace where = SourcePlace::current());
    void cancelInvoke();
    void cancelInvoke(OpName op, SourcePlace where = SourcePlace::current());
    bool isInvoking(OpName op, SourcePlace where = SourcePlace::current()) const;
    bool isInvoking() const;

    // Timed routines; see routine.hpp. Starting one on an inactive object does nothing.
    RoutineId startRoutine(Routine r);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineId id) const;

    // Calls a registered operation by name; false if this type has none by that name.
    bool callOperation(std::string_view op, const OpArg& arg = {});

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onGUI() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}

  protected:
    Component() = default;

  private:
    friend class Engine;
    friend class GameObject;
    bool knowsOp(OpName op, const SourcePlace& where) const;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not
    bool destroyed_ = false;     // marked; removed at the end of the frame
    bool queuedForStart_ = false;
    bool ended_ = false;   // ending hooks ran
    bool listed_ = false;  // in the engine's per-frame call lists
    // Started, enabled and not destroyed: its per-frame calls run.
    bool runs() const { return started_ && enableCalled_ && !destroyed_; }
    std::uint64_t order_ = 0;  // place in creation order, once live
};

// A fault in content found while the game runs (a level without targets, a
// missing template): logged as an error that names the file describing the
// object, the object's path and the component, so a designer knows where to look:
//   "assets/scenes/GameplayScene.json: LevelController:GamePlay: no gun template ..."
void logContent(const Component& c, std::string_view text);

}  // namespace eng
