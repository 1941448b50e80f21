/*
 * Keeps the list of enabled cameras and converts between world, viewport and screen points.
 * Enabling adds a camera to a process-wide list, and disabling or destroying it takes it out;
 * allCameras() returns a sorted copy, which main() searches in order. Points go from world to
 * camera to clip space and then to the viewport and pixels, while rays are built the opposite way
 * from the field of view and the screen's aspect.
 */
#include "engine/render/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/platform/screen.hpp"

namespace eng {

ENG_REGISTER(Camera)

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor);
}

namespace {
std::vector<Camera*>& enabledCameras() {
    static auto* v = new std::vector<Camera*>;  // outlives every camera, even at exit
    return *v;
}
int enableCounter = 0;
}  // namespace

void Camera::onEnable() {
    // Enabling a camera again gives it a new, higher number, so it then draws after the others of
    // the same depth.
    enableOrder_ = ++enableCounter;
    enabledCameras().push_back(this);
}

void Camera::onDisable() { std::erase(enabledCameras(), this); }
// Covers a camera destroyed while still enabled; after onDisable there is nothing left to erase.
Camera::~Camera() { std::erase(enabledCameras(), this); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = enabledCameras();
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->enableOrder_ < b->enableOrder_;
    });
    return out;
}

Camera* Camera::main() {
    for (Camera* c : allCameras())
        if (c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
}

Mat4 Camera::projectionMatrix() const {
    // Keeps the range positive and not empty, which the perspective divide needs: a near of 0.3
    // with a far of 0.1 gives a far of 0.301.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    return Mat4::perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect(), n, f);
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return Mat4::view(t.position(), t.rotation());
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Vec3 cam = worldToCameraMatrix().transformPoint(world);
    Vec4 clip = projectionMatrix() * Vec4{cam.x, cam.y, cam.z, 1};
    float w = std::fabs(clip.w) < 1e-8f ? 1e-8f : clip.w;
    // Clip x from -1 to 1 becomes 0 to 1, and y is flipped so that clip y 1, the top, becomes 0. z
    // is the distance in camera space, not the depth value.
    return {(clip.x / w + 1) * 0.5f, (1 - clip.y / w) * 0.5f, cam.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 v = worldToViewportPoint(world);
    return {v.x * Screen::width(), v.y * Screen::height(), v.z};
}

CameraRay Camera::viewportPointToRay(Vec2 vp) const {
    // Half the picture's height at distance 1. With a 90 degree view t is 1, so at an aspect of
    // 1.78 the top right corner (1, 0) gives local (1.78, 1, 1).
    float t = std::tan(std::clamp(fieldOfView, 1e-3f, 179.0f) * mathf::kDeg2Rad * 0.5f);
    Vec3 local{(vp.x * 2 - 1) * t * aspect(), (1 - vp.y * 2) * t, 1};
    const Transform& tr = transform();
    // local has z = 1, so scaling it by nearClipPlane, before it is normalized, puts the origin on
    // the near plane.
    Vec3 onNear = tr.position() + tr.rotation() * (local * nearClipPlane);
    return {onNear, (tr.rotation() * local).normalized()};
}

CameraRay Camera::screenPointToRay(Vec2 s) const {
    // At 1280x720 the pixel (640, 360) becomes (0.5, 0.5), straight ahead.
    return viewportPointToRay(
        {s.x / std::max(1, Screen::width()), s.y / std::max(1, Screen::height())});
}

}  // namespace eng
