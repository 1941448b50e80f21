#pragma once
// The engine: owns every live object, runs the frame and the services plugged into it.
//
// One frame: input (systems' beginFrame), start + update calls, routines and delayed
// calls, physics steps (fixedUpdate, the physics systems, routines waiting for the
// step), lateUpdate, drawing, end of frame (end-of-frame routines, destruction,
// scene switches).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"

namespace eng {

class Scheduler;

// A service run at fixed points of the frame (physics, audio, renderer, input).
class System {
  public:
    virtual ~System() = default;
    virtual void beginFrame() {}
    virtual void physicsStep(float /*dt*/) {}
    virtual void afterLateUpdate() {}
    virtual void render() {}
    virtual void endFrame() {}
    // Objects of the old scene are about to go / the new scene's objects are in place.
    virtual void sceneUnloading() {}
    virtual void sceneLoaded() {}
};

class Engine {
  public:
    static Engine& get();
    Engine();
    ~Engine();

    // Runs one frame that took `realDelta` seconds of real time.
    void frame(float realDelta);

    // Systems are run in the order added; the engine owns them.
    System& addSystem(std::unique_ptr<System> s);
    template <class S>
    S* system() const {
        for (auto& s : systems_)
            if (auto* p = dynamic_cast<S*>(s.get())) return p;
        return nullptr;
    }

    // Objects.
    GameObject* createObject(std::string name, Transform* parent = nullptr);
    // Deep copy of `original` with every field; references inside it point into the copy.
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);
    void destroy(GameObject& obj, float delay = 0);
    void destroy(Component& c, float delay = 0);
    // Calls off every destruction of `obj` (or `c`) still waiting for its delay, so
    // it stays alive (a bullet whose flight outlives its timed destroy); true if
    // one was waiting. A destruction without delay is final.
    bool cancelDestroy(GameObject& obj);
    bool cancelDestroy(Component& c);
    void dontDestroyOnLoad(GameObject& obj);

    std::vector<GameObject*> rootObjects() const;
    // Live objects in creation order, including inactive ones.
    std::vector<GameObject*> allObjects() const;
    // "Root/Child/Leaf" from the scene's roots; inactive objects included.
    GameObject* findPath(std::string_view path) const;

    // Takes objects built off-world (scene loads, copies) into the running game,
    // in order, and activates the active ones.
    void adopt(std::vector<std::unique_ptr<GameObject>> objects);
    // Destroys every non-surviving object now (scene switch), or every object.
    void clearScene(bool includingSurvivors = false);

    // Ends the game: destroys every object (their ending hooks run), then the
    // systems, last added first. Call once before the program exits.
    void shutdown();

    // Called by the renderer while drawing the screen.
    void callOnGUI();

    // The game or the platform (a closed window) asked to quit; the shell ends the
    // loop. The request itself is kept by the platform (Device::quit).
    void requestQuit();
    bool quitRequested() const;

    Scheduler& scheduler() { return *scheduler_; }
    std::vector<System*> systems() const {
        std::vector<System*> out;
        for (auto& s : systems_) out.push_back(s.get());
        return out;
    }

    // The first live object, active in the hierarchy, that `match` accepts; no copy
    // of the object list is made.
    template <class Match>
    GameObject* findLive(Match&& match) const;
    // Calls `f(GameObject&)` for each live object with this tag that is active in the
    // hierarchy, in creation order; looks only at the objects with that tag.
    template <class F>
    void forEachWithTag(std::string_view tag, F&& f) const;

    // Copies an object tree off-world (for templates); the caller owns the result.
    std::vector<std::unique_ptr<GameObject>> cloneTree(const GameObject& original) const;

    // Counts changes to which objects and components are live, active or marked for
    // destruction, and to the hierarchy (parents, sibling order): what is laid out
    // from the scene (the UI) is walked again only when this moved, and the change
    // was in its hierarchies (GameObject::hierarchyChangedAt of their roots).
    std::uint64_t structureVersion() const { return structure_; }
    // A change of that kind in the hierarchy `under` is part of.
    void structureChanged(const GameObject& under);

  private:
    friend class GameObject;
    friend class Component;
    void activate(GameObject& obj);
    void deactivate(GameObject& obj);
    void attach(Component& c);  // a component added at run time
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void runStarts();
    void endObject(GameObject& obj);
    void endComponent(Component& c);
    void flushDestroyed();
    // The live objects by tag, each list in creation order.
    void tagged(GameObject& obj);
    void untag(GameObject& obj);
    const std::vector<GameObject*>* withTag(std::string_view tag) const;

    std::vector<std::unique_ptr<GameObject>> objects_;
    struct TagList {
        std::string tag;
        std::vector<GameObject*> objects;
    };
    std::vector<TagList> tags_;  // a handful of tags: searched in order
    std::uint64_t created_ = 0;
    void enlist(Component& c);  // takes its place in creation order
    // Started, enabled and active components in creation order, one list per
    // per-frame hook (the ones whose type overrides it): a frame calls no component
    // that has nothing to do. One leaves its lists at the end of the frame it stopped
    // in (each call checks it all the same).
    enum { kUpdate, kFixedUpdate, kLateUpdate, kOnGUI, kHooks };
    static constexpr size_t kNoCursor = ~size_t{0};
    void goLive(Component& c);
    void dropDead();
    template <class Call>
    void callEach(int hook, const char* name, Call&& call);
    std::vector<Component*> hooked_[kHooks];
    size_t cursor_[kHooks] = {kNoCursor, kNoCursor, kNoCursor, kNoCursor};  // being called
    std::uint64_t componentsMade_ = 0;
    bool anyDisabled_ = false;
    std::vector<Component*> startQueue_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unique_ptr<Scheduler> scheduler_;
    struct Delayed {
        Ref<GameObject> obj;
        Ref<Component> comp;
        double at;
    };
    std::vector<Delayed> delayedDestroy_;
    bool anyDestroyed_ = false;
    std::uint64_t structure_ = 0;
};

template <class Match>
GameObject* Engine::findLive(Match&& match) const {
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        if (!o->destroyPending_ && o->activeInHierarchy() && match(*o)) return o;
    }
    return nullptr;
}

template <class F>
void Engine::forEachWithTag(std::string_view tag, F&& f) const {
    const std::vector<GameObject*>* list = withTag(tag);
    // By index: `f` may create objects with this tag (they are seen too).
    for (size_t i = 0; list && i < list->size(); ++i) {
        GameObject* o = (*list)[i];
        if (!o->destroyPending_ && o->activeInHierarchy()) f(*o);
    }
}

// Shorthands for game code.
inline GameObject* instantiate(const GameObject& original, Transform* parent = nullptr) {
    return Engine::get().instantiate(original, parent);
}
inline GameObject* instantiate(const GameObject& original, Vec3 p, Quat r,
                               Transform* parent = nullptr) {
    return Engine::get().instantiate(original, p, r, parent);
}
inline void destroy(GameObject& obj, float delay = 0) { Engine::get().destroy(obj, delay); }
inline void destroy(Component& c, float delay = 0) { Engine::get().destroy(c, delay); }
inline bool cancelDestroy(GameObject& obj) { return Engine::get().cancelDestroy(obj); }
inline bool cancelDestroy(Component& c) { return Engine::get().cancelDestroy(c); }
inline void dontDestroyOnLoad(GameObject& obj) { Engine::get().dontDestroyOnLoad(obj); }

// First live active object with this name, or at this path ("Canvas/Panel").
GameObject* findObject(std::string_view nameOrPath);
GameObject* findWithTag(std::string_view tag);
std::vector<GameObject*> findObjectsWithTag(std::string_view tag);

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* o : Engine::get().allObjects()) {
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (T* t : o->getComponents<T>()) out.push_back(t);
    }
    return out;
}
template <class T>
T* findObjectOfType(bool includeInactive = false) {
    for (GameObject* o : Engine::get().allObjects()) {
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (T* t = o->getComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace eng
