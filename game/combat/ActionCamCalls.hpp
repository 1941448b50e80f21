#pragma once
// What a bullet's preset tells the action camera. The base preset includes this
// header, never AS_ActionCamera.hpp, so the camera can hold its presets while
// they report back to it. Every report first hands over the preset's distance.
namespace eng {
class GameObject;
}  // namespace eng
class AS_ActionCamera;

class ActionCamCalls {
  public:
    // The calls of this camera; null for none. Defined beside the camera, where
    // its whole type is known.
    static ActionCamCalls* of(AS_ActionCamera* cam);

    virtual void SetBaseDistance(float distance) = 0;
    // The bullet just left the barrel: the camera may follow it.
    virtual void BulletFired(eng::GameObject& bullet) = 0;
    // The bullet's path meets `target`: the camera is told what it should hit
    // and where the bullet was when it saw it.
    virtual void TargetSeen(eng::GameObject& bullet, eng::GameObject& target) = 0;
    virtual void TargetStruck() = 0;
    // The bullet is gone. Without a hit the view comes back and time eases to
    // normal.
    virtual void BulletGone() = 0;

  protected:
    ~ActionCamCalls() = default;
};
