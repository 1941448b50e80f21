#pragma once
// A camera component: draws the scene as seen from its object (looking down its +Z).
//
// Every enabled camera draws each frame, in ascending `depth` (ties in the order
// they were enabled), one over the other. A camera that clears to the sky or to
// its background colour hides what lower cameras drew; one that clears only depth
// draws its parts over them. That is how a gun-view camera (higher depth, depth
// only, culling mask = the gun's layer) draws the gun over the main view.
//
// Screen points are pixels with the origin at the top left, y down, like the 2D
// painter and the mouse; viewport points run 0..1 the same way.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/mat4.hpp"

namespace eng {

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

}  // namespace eng

ENG_ENUM(eng::CameraClearFlags, "Skybox", "SolidColor", "DepthOnly", "Nothing")

namespace eng {

struct CameraRay {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
    ENG_COMPONENT(Camera)
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    int cullingMask = -1;  // bit n set: objects on layer n are drawn
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f};

    // The enabled camera tagged "MainCamera" (the lowest depth if several), or null.
    static Camera* main();
    // Enabled cameras in drawing order.
    static std::vector<Camera*> allCameras();

    bool drawsLayer(int layer) const {
        return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1;
    }
    float aspect() const;  // of the screen
    Mat4 projectionMatrix() const;
    Mat4 worldToCameraMatrix() const;

    // x, y in screen pixels; z the distance in front of the camera (negative: behind).
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    // From the near plane through the point.
    CameraRay screenPointToRay(Vec2 screen) const;
    CameraRay viewportPointToRay(Vec2 viewport) const;

    void onEnable() override;
    void onDisable() override;
    ~Camera() override;

  private:
    int enableOrder_ = 0;
};

}  // namespace eng
