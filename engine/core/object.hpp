#pragma once
// Base of everything that lives in a scene, and the non-owning reference to it.
//
// Scene objects are owned by the engine. Game code keeps `Ref<T>` across frames,
// never raw pointers: a Ref compares as absent once its target is destroyed.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace eng {

// Shared between an object and every Ref to it; cleared when the object dies.
struct Lifetime {
    bool alive = true;
};

class Object {
  public:
    Object() : life_(std::make_shared<Lifetime>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    // Named so that no component field ("lifetime" of an effect) can hide it.
    const std::shared_ptr<Lifetime>& objectLifetime() const { return life_; }

  private:
    std::shared_ptr<Lifetime> life_;
};

// Thrown when game code uses a Ref whose target is gone; the engine catches it
// around every callback and logs it, so one broken component cannot stop the game.
class MissingReference : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->objectLifetime() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    // The target, or nullptr once it has been destroyed.
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* p = get();
        if (!p) throw MissingReference("use of a missing or destroyed object");
        return *p;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<Lifetime> life_;
};

}  // namespace eng
