#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/app/options.hpp"
#include "platform/core/math.hpp"
#include "platform/core/time.hpp"

namespace ew {

class App;
class Scene;
class Input;
class Random;
class SettingsStore;
class DataFolder;
class CommitLog;
class Assets;
class ScriptRunner;
class Presenter;

// A picture a scene shows: rasterised while the scene loads in the background, at the size it
// will be drawn, so that its first frame finds it ready. In the world: `size` in world units
// ({0, 0}: the picture's own size, as a sprite slot draws it), times the `scale` of the objects
// above its slot, seen through the scene's camera. On a canvas (`canvas` is the canvas's
// reference resolution): `size` is the rectangle it fills in canvas units, and a picture that
// keeps its aspect fills the largest part of it that has the picture's shape.
struct ScenePicture {
    std::string path;
    Vec2 size;
    float scale = 1.0f;
    Vec2 canvas{};
    bool preserve_aspect = false;
};

// How to build one scene, and what to load before building it: packaged files, and pictures
// seen through a camera of `ortho_size` (the background load's progress counts both). What a
// scene chooses as it starts (an arena, the equipped items) comes from `pictures_at_load`,
// asked when a background load begins, after the fixed `pictures`.
// Every field after `build` has a default, so `{"name", build}` and `{"name", build, {...}}` are
// complete initialisers (clang warns on a missing field that has none).
struct SceneDef {
    std::string name;
    std::function<void(Scene&)> build;
    std::vector<std::string> preload{};
    std::vector<ScenePicture> pictures{};
    float ortho_size = 5.0f;
    std::function<std::vector<ScenePicture>(App&)> pictures_at_load{};
};

// Progress of a background scene load; the caller polls it each frame.
struct SceneLoad {
    int index = 0;
    float progress = 0.0f;  // 0..1, real work done
    bool done = false;
};

// Platform services that later modules add without touching App (audio backend, caches).
class Service {
public:
    virtual ~Service() = default;
};

// One run of the game: clocks, devices, stores, the active scene and the main loop.
class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The application of this process (tests make a fresh one per test).
    static App& current();
    static App* try_current();

    // Opens the data folder, the settings store, the log file and the devices. False, with a
    // message, when something the game cannot run without is missing.
    bool init(std::string* error);

    // --- scenes ---
    void register_scene(int index, SceneDef def);
    void register_named_scene(const std::string& name, SceneDef def);
    bool has_scene(int index) const;
    // The definition registered under `index`, or null.
    const SceneDef* scene_def(int index) const;
    // Switches at the end of the current frame.
    void load_scene(int index);
    std::shared_ptr<SceneLoad> load_scene_async(int index);
    // Builds a scene right away (start-up and tests).
    void load_scene_now(int index);
    // Pictures the active scene will show soon (the next enemy's kit): rasterised after the
    // frames are drawn, a share of them a frame as a background load does, so the frame that
    // first shows them finds them ready. Forgotten when the scene changes.
    void prepare_pictures(std::vector<ScenePicture> pictures);
    bool load_named_scene_now(const std::string& name);
    Scene* scene() const { return scene_.get(); }
    int active_scene_index() const;

    // --- loop ---
    // One frame: input, physics steps, update, routines, animation, drawing, removals.
    void step_frame(float real_dt);
    void step_frame() { step_frame(options_.frame_time); }
    // The main loop; returns the process exit code. In a browser the page drives the frames and
    // run() does not return.
    int run();
    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    // Whether the picture of the frame being presented will be read: a screenshot follows it
    // (the script's next command, or --screenshot after the last frame). Headless runs draw
    // only such frames.
    bool picture_wanted() const;
    // Ends the run with an exit code and a message (script errors).
    void fail(int exit_code, const std::string& message);
    int exit_code() const { return exit_code_; }

    // --- services ---
    const AppOptions& options() const { return options_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return *input_; }
    Random& random() { return *random_; }
    SettingsStore& store() { return *store_; }
    DataFolder& data() { return *data_; }
    Assets& assets() { return *assets_; }
    ScriptRunner* script() { return script_.get(); }
    Presenter* presenter() { return presenter_.get(); }
    void set_presenter(std::unique_ptr<Presenter> p);

    template <class S>
    S& service() {
        auto it = services_.find(typeid(S));
        if (it == services_.end()) it = services_.emplace(typeid(S), std::make_unique<S>(*this)).first;
        return static_cast<S&>(*it->second);
    }
    template <class S>
    S* try_service() {
        auto it = services_.find(typeid(S));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // The platform's own identifier of this application.
    static constexpr const char* kIdentifier = "com.edgewise.duel";
    // Opens a link with the platform (logged only in headless runs). False when it failed.
    bool open_url(const std::string& url);
    std::vector<std::string> opened_urls;  // every link asked for in this run

    // Writes the --dump JSON of the active scene.
    bool write_dump(const std::string& path, std::string* error);
    std::string dump_json() const;

    // What shows the scenes, installed by the program (main, the test and benchmark set-ups)
    // before init, so that App needs no drawing code of its own. Without one a run shows
    // nothing and cannot take screenshots. A factory returns null with a message on failure.
    using PresenterFactory = std::function<std::unique_ptr<Presenter>(App&, std::string* error)>;
    static void set_presenter_factory(PresenterFactory f);

private:
    void switch_scene_if_requested();
    void advance_async_load();
    void build_scene(int index, const SceneDef& def);

    AppOptions options_;
    Time time_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<CommitLog> commit_log_;  // before the store and the folder, which use it
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<DataFolder> data_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<Presenter> presenter_;
    std::map<std::type_index, std::unique_ptr<Service>> services_;
    std::map<int, SceneDef> scenes_;
    std::map<std::string, SceneDef> named_scenes_;
    std::unique_ptr<Scene> scene_;
    int pending_scene_ = -1;
    // The background load's work: a file (picture < 0), or a step of a picture. A frame does one
    // file, or steps until it has rasterised a quarter of a megapixel (so one backdrop strip, or
    // many small pictures).
    static constexpr std::size_t kLoadPixelsPerFrame = 1u << 18;
    struct LoadWork {
        int picture = -1;
        int step = 0;
    };
    std::shared_ptr<SceneLoad> async_load_;
    std::vector<ScenePicture> async_pictures_;
    std::vector<LoadWork> async_work_;
    std::size_t async_next_ = 0;
    // prepare_pictures' work for the active scene, seen through its camera of `ahead_ortho_`.
    void advance_prepared_pictures();
    std::vector<ScenePicture> ahead_pictures_;
    std::vector<LoadWork> ahead_work_;
    std::size_t ahead_next_ = 0;
    float ahead_ortho_ = 5.0f;
    bool quit_requested_ = false;
    bool last_frame_ = false;  // run() is in the last frame of its frame limit
    // The main loop's state between two frames (a browser calls one frame at a time).
    struct LoopState {
        long frame_limit = -1;
        long frames = 0;
        std::chrono::steady_clock::time_point last;
    };
    LoopState loop_;
    bool run_one_frame();  // false when the run is over
    int finish_run();      // the dump and screenshot of the end; the exit code
    int exit_code_ = 0;
    bool sdl_started_ = false;
};

}  // namespace ew
