#pragma once
namespace ew {

class Renderer;
class Scene;

// Starts a frame and draws the world's sprites through the camera. A null scene clears the
// picture. Drawing changes nothing in the scene. The user interface goes on top of it
// (draw_scene in screen/).
void draw_world_frame(Renderer& renderer, Scene* scene);

}  // namespace ew
