#pragma once
// A simulated body. Its colliders are those on its object and on descendants that
// have no nearer Rigidbody. A dynamic body writes its object's pose after every
// physics step; moving the object from code teleports it (keeping its velocity).
// A kinematic body follows its object, pushes dynamic bodies and is not pushed.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/quat.hpp"

namespace eng {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Collider;
class PhysicsSystem;
// The physics world's own objects, opaque outside the physics folder.
struct NativeShape;
class NativeBody;
class NativeCompound;

}  // namespace eng

ENG_ENUM(eng::ForceMode, "Force", "Acceleration", "Impulse", "VelocityChange")

namespace eng {

class Rigidbody : public Component {
    ENG_COMPONENT(Rigidbody)

    // The body's parameters, side by side from `mass` to `freezePositionZ`: every sync
    // compares them in place with what Bullet was last given.
    float mass = 1;
    float drag = 0;  // linear damping per second
    float angularDrag = 0.05f;
    // Below this speed (units per second) for two seconds a body falls asleep; 0 never.
    float sleepSpeed = 0.8f;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;  // all three axes
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;

    Rigidbody();
    ~Rigidbody() override;

    // World velocity in units per second; angular velocity in radians per second.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);

    // The body's pose in the physics world (may lead the transform inside a step).
    Vec3 position() const;
    Quat rotation() const;
    // Kinematic bodies: move there in the next step (dynamic ones teleport).
    void movePosition(Vec3 p);
    void moveRotation(Quat q);

    bool isSleeping() const;
    void sleep();
    void wakeUp();
    void setKinematic(bool on) { isKinematic = on; }

    // The colliders that make up the body's solid shape (triggers excluded).
    const std::vector<Collider*>& colliders() const { return solids_; }
    bool inWorld() const { return inWorld_; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsSystem;
    friend class Collider;

    Vec3 angularFactor() const;
    Vec3 linearFactor() const;
    static constexpr std::size_t kParameterBytes = 4 * sizeof(float) + 9 * sizeof(bool);
    const unsigned char* parameters() const {
        return reinterpret_cast<const unsigned char*>(&mass);
    }
    bool parametersAsBuilt() const {
        return std::memcmp(parameters(), builtParameters_.data(), kParameterBytes) == 0;
    }

    std::unique_ptr<NativeBody> body_;
    std::unique_ptr<NativeCompound> compound_;
    std::unique_ptr<NativeShape> placeholder_;  // a body with no solid collider
    std::vector<Collider*> solids_;             // by compound child index
    std::vector<Collider*> triggers_;           // trigger colliders riding on the body
    // The solids on objects of their own below the body (and the upright ones), whose
    // poses in the compound each sync looks at: side by side, so that a limb that did
    // not move costs one look at its transform's stamp.
    struct Limb {
        Collider* collider;
        const Transform* transform;
        std::uint64_t syncedAt;  // the transforms' change clock when last put in place
        Vec3 position;           // its pose in the compound, as last given
        Quat rotation;
        Vec3 offset;  // the shape's centre in the limb's space, as built
        int index;    // in the compound
        bool upright;
    };
    std::vector<Limb> limbs_;
    std::uint64_t limbsSyncedAt_ = 0;  // the change clock when the limbs were last looked at
    bool uprightLimbs_ = false;
    // Parameters as last given to Bullet: their bytes, and the figures made of them.
    std::array<unsigned char, kParameterBytes> builtParameters_{};
    float builtMass_ = -1;
    float builtDrag_ = -1;
    float builtAngularDrag_ = -1;
    float builtSleepSpeed_ = -1;
    bool builtKinematic_ = false;
    bool builtGravity_ = true;
    Vec3 builtLinearFactor_{1, 1, 1};
    Vec3 builtAngularFactor_{1, 1, 1};
    Vec3 lastPos_;
    Quat lastRot_;
    std::uint64_t syncedAt_ = 0;  // the transforms' change clock when last put in place
    int builtLayer_ = 0;          // the layer its pairs were found on
    int index_ = -1;
    bool registered_ = false;
    bool shapeDirty_ = false;
    bool inWorld_ = false;
};

}  // namespace eng
