#pragma once
// The base of the action camera's presets: how the camera moves and how much
// it slows time for one bullet. Every bullet is given one preset when it is
// fired and reports to it what it detects and hits; each report first hands
// the struck receiver's `BaseDistance` to the camera. Without an action
// camera in the scene every report does nothing.
#include "engine/core/game_object.hpp"
#include "game/combat/ActionCamCalls.hpp"

class AS_ActionCamera;

class AS_ActionPreset : public eng::Component {
    ENG_COMPONENT(AS_ActionPreset)

    // The scene's action camera, taken when the preset is first active.
    eng::Ref<AS_ActionCamera> ActionCam;
    float BaseDistance = 0;  // written by the bullet before every report

    void awake() override { Initialize(); }
    void Initialize();

    // `bullet` is the bullet's object, `target` the reported hit receiver's
    // object and `point` the detected or struck point.
    virtual void Shoot(eng::GameObject& bullet);
    virtual void FirstDetected(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point);
    virtual void TargetDetected(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point);
    virtual void TargetHited(eng::GameObject& bullet, eng::GameObject& target, eng::Vec3 point);
    virtual void OnBulletDestroy();

  protected:
    // The camera, with this preset's distance handed over; null without one.
    // The derived presets, which steer the camera, include its header.
    AS_ActionCamera* camera();

  private:
    ActionCamCalls* calls();
};
