#pragma once
// The world is seen through one orthographic Camera. VirtualCamera components say where it
// should look: the enabled one (active and enabled) moves the camera each frame.
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene.hpp"

namespace ew {

class Scene;
class SceneObject;

// Looks at its object's world position; shows `ortho_size` world units above and below the
// centre (so the screen height is twice that), as much as the aspect gives sideways.
class Camera : public Component {
public:
    float ortho_size = 5.0f;
    Color background{0.09f, 0.10f, 0.13f, 1.0f};

    const char* kind() const override { return "Camera"; }
    void dump(DumpWriter& out) const override;

    // World point to window pixel (y down) for a screen of the given size, and back.
    Vec2 world_to_screen(Vec2 world, Vec2 screen) const;
    Vec2 screen_to_world(Vec2 pixel, Vec2 screen) const;
    float pixels_per_unit(Vec2 screen) const { return screen.y / (2.0f * (ortho_size > 0 ? ortho_size : 1.0f)); }
};

// Follows `target` (if set) at `offset`; where there is no target it stands still at its own
// object's position plus offset. `ortho_size` > 0 also sets the camera's size.
class VirtualCamera : public Component {
public:
    Ref<SceneObject> target;
    Vec2 offset{0, 0};
    float ortho_size = 0.0f;
    bool follow_x = true;
    bool follow_y = true;

    const char* kind() const override { return "VirtualCamera"; }
    void dump(DumpWriter& out) const override;
    void awake() override;
    // Where the camera should stand now.
    Vec2 aim() const;
};

// The scene's camera (the first active one), or null.
Camera* main_camera(const Scene& scene);
// Moves the camera to the enabled virtual camera; the last enabled one wins if several are.
void follow_virtual_cameras(Scene& scene);

// Moves the camera once a frame, after the animation, whether or not the frame is drawn: where
// the camera stands is part of the game (dumps, pointers into the world), not of the picture.
// The first virtual camera that wakes makes it.
class CameraFollow : public SceneSystem {
public:
    explicit CameraFollow(Scene& scene) : scene_(scene) {}
    int order() const override { return 100; }
    void late_update() override { follow_virtual_cameras(scene_); }

private:
    Scene& scene_;
};

}  // namespace ew
