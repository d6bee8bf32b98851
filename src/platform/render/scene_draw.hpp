#pragma once
namespace ew {

class Renderer;
class Scene;

// Draws one frame of a scene: the world's sprites through the camera, then the canvases on
// top. A null scene clears the picture. Drawing changes nothing in the scene.
void draw_scene(Renderer& renderer, Scene* scene);

}  // namespace ew
