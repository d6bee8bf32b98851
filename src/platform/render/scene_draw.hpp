#pragma once
namespace ew {

class Renderer;
class Scene;

// Draws one frame of a scene: the world's sprites through the camera (after the enabled
// virtual camera has moved it), then the canvases on top. A null scene clears the picture.
void draw_scene(Renderer& renderer, Scene* scene);

}  // namespace ew
