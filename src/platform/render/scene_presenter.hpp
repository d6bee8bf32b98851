#pragma once
#include <memory>
#include <string>

#include "platform/app/presenter.hpp"

namespace ew {

class App;
class Renderer;

// The presenter of every run: a resizable window (vsync, F11 full screen) or, headless, a
// software surface of --size pixels. Both draw through draw_scene, so they show the same
// picture. Also registers the user interface's script commands.
std::unique_ptr<Presenter> make_scene_presenter(App& app, std::string* error);

// Draws a scene into a fresh software renderer of the given size (screenshots of a window,
// tests, benchmarks).
std::unique_ptr<Renderer> render_offscreen(App& app, Scene* scene, int width, int height, std::string* error);

}  // namespace ew
