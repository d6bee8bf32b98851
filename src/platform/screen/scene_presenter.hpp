#pragma once
#include <memory>
#include <string>

#include "platform/app/presenter.hpp"

namespace ew {

class App;
class Renderer;
class Scene;

// Showing a scene: the world and the user interface drawn over it, on a window or a surface,
// with the device events brought in. The top of the engine layer; main installs it:
//   ew::App::set_presenter_factory(ew::make_scene_presenter);
//
// The presenter of every run: a resizable window (vsync, F11 full screen) or, headless, a
// software surface of --size pixels. Both draw through draw_scene, so they show the same
// picture. Also registers the user interface's script commands.
std::unique_ptr<Presenter> make_scene_presenter(App& app, std::string* error);

// Draws one frame of a scene: the world, then the canvases on top. A null scene clears it.
void draw_scene(Renderer& renderer, Scene* scene);

// Draws a scene into a fresh software renderer of the given size (screenshots of a window,
// tests, benchmarks).
std::unique_ptr<Renderer> render_offscreen(App& app, Scene* scene, int width, int height, std::string* error);

}  // namespace ew
