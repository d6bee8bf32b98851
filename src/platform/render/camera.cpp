/*
 * Converts points between world units and window pixels, and moves the scene's camera to where the
 * live virtual camera aims. Both conversions use the camera's current position and scale, so they
 * undo each other only for the same screen size and an unmoved camera. follow_virtual_cameras
 * changes that position, and sometimes the scale.
 */
#include "platform/render/camera.hpp"

#include "platform/core/dump.hpp"
#include "platform/core/scene.hpp"

namespace ew {

Vec2 Camera::world_to_screen(Vec2 world, Vec2 screen) const {
    const Vec2 c = object().transform.position();
    const float ppu = pixels_per_unit(screen);
    // With ortho_size 5 on a 1280x720 screen, ppu is 72: a point one unit right of and above the
    // centre lands at (712, 288).
    return {screen.x * 0.5f + (world.x - c.x) * ppu, screen.y * 0.5f - (world.y - c.y) * ppu};
}

Vec2 Camera::screen_to_world(Vec2 pixel, Vec2 screen) const {
    const Vec2 c = object().transform.position();
    const float ppu = pixels_per_unit(screen);
    return {c.x + (pixel.x - screen.x * 0.5f) / ppu, c.y - (pixel.y - screen.y * 0.5f) / ppu};
}

void Camera::dump(DumpWriter& out) const { out.field("ortho_size", ortho_size); }

Vec2 VirtualCamera::aim() const {
    const Vec2 own = object().transform.position();
    SceneObject* t = target.get();
    if (!t) return own + offset;
    const Vec2 tp = t->transform.position();
    // An axis that is not followed stays at this object's own coordinate plus offset.
    return {follow_x ? tp.x + offset.x : own.x + offset.x, follow_y ? tp.y + offset.y : own.y + offset.y};
}

void VirtualCamera::awake() { scene().system<CameraFollow>(); }

void VirtualCamera::dump(DumpWriter& out) const {
    out.field("live", active_and_enabled());
    if (SceneObject* t = target.get()) out.field("target", t->path());
}

Camera* main_camera(const Scene& scene) {
    for (Camera* c : scene.find_components<Camera>())
        if (c->enabled()) return c;
    return nullptr;
}

void follow_virtual_cameras(Scene& scene) {
    Camera* cam = main_camera(scene);
    if (!cam) return;
    VirtualCamera* live = nullptr;
    for (VirtualCamera* v : scene.find_components<VirtualCamera>())
        if (v->active_and_enabled()) live = v;
    if (!live) return;
    // A virtual camera placed under the camera itself would chase its own tail.
    if (live->object().is_descendant_of(cam->object())) return;
    cam->object().transform.set_position(live->aim());
    // At 0 the camera keeps its present size, even one left by a previous virtual camera.
    if (live->ortho_size > 0) cam->ortho_size = live->ortho_size;
}

}  // namespace ew
