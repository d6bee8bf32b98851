#pragma once
#include <cstddef>
#include <string>

namespace ew {

class App;
class Scene;
class Renderer;
struct ScenePicture;

// Shows the active scene and brings device events in. A window in normal runs; in headless
// runs the same drawing goes to an off-screen surface.
class Presenter {
public:
    virtual ~Presenter() = default;
    // Device events into the input queue; a closed window asks the app to quit.
    virtual void poll_events(App& app) = 0;
    // After this frame's input is applied and before the scene's update: the user interface
    // hands pointers to its controls here, so a press is seen by the game in the same frame.
    virtual void begin_frame(App& /*app*/, Scene* /*scene*/) {}
    virtual void present(App& app, Scene* scene) = 0;
    // The display's rate in Hz when presenting a frame waits for it (vsync), else 0.
    virtual double display_hz() const { return 0.0; }
    // Writes the last drawn picture as PNG; false with a message when it cannot.
    virtual bool screenshot(App& app, const std::string& path, std::string* error) = 0;
    // Rasterising a scene's pictures while it loads: how many steps one takes on this screen
    // through a camera of `ortho_size`, and one of those steps, which answers the pixels it
    // rasterised.
    virtual int prepare_steps(const ScenePicture& /*picture*/, float /*ortho_size*/) { return 0; }
    virtual std::size_t prepare_step(const ScenePicture& /*picture*/, float /*ortho_size*/, int /*step*/) { return 0; }
    // The renderer that draws the frames, if there is one (tests and benchmarks look at it).
    virtual Renderer* renderer() { return nullptr; }
};

}  // namespace ew
