/*
 * Owns one run of the program from start-up to exit code. init opens the log, SDL, data folder,
 * settings, assets, script and presenter in turn, and run then loads the first scene and repeats
 * run_one_frame until a quit request, the frame limit or the end of a headless script. Scene
 * requests made during a frame only set pending_scene_, which step_frame acts on last, so the
 * scene in use is not replaced halfway. Asynchronous loads and pictures prepared ahead are work
 * lists, advanced a little per frame under a pixel budget. The presenter is optional and is
 * checked for null before use.
 */
#include "platform/app/app.hpp"

#include <SDL.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/app/frame_pacer.hpp"
#include "platform/app/presenter.hpp"
#include "platform/app/script.hpp"
#include "platform/core/commit_log.hpp"
#include "platform/core/dump.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/lookup.hpp"
#include "platform/core/random.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/input.hpp"
#include "platform/store/settings_store.hpp"

namespace ew {
namespace {
// The App constructed last; its destructor clears this only if no newer App has taken its place.
App* g_current = nullptr;
// A function-local static is constructed on first use, so a factory may be registered from another
// file's static initialiser. It is shared by every App of the process.
App::PresenterFactory& presenter_factory() {
    static App::PresenterFactory f;
    return f;
}
std::string exe_dir() {
    // SDL allocates this string and the caller must release it with SDL_free. Null becomes an
    // empty path, and "/opt/game/" becomes "/opt/game".
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string out(base);
    SDL_free(base);
    while (!out.empty() && out.back() == '/') out.pop_back();
    return out;
}
}  // namespace

// The initialisers read options_, not the parameter, which has already been moved from. Members
// initialise in the order the class declares them, so options_ has to be declared before random_
// and data_. Without a given seed, each run draws a fresh one.
App::App(AppOptions options)
    : options_(std::move(options)),
      input_(std::make_unique<Input>()),
      random_(std::make_unique<Random>(options_.seed_given ? options_.seed
                                                           : static_cast<std::uint64_t>(std::random_device{}()))),
      store_(std::make_unique<SettingsStore>()),
      data_(std::make_unique<DataFolder>(options_.data_dir)),
      assets_(std::make_unique<Assets>()) {
    g_current = this;
}

// The order matters: the scene's removal hooks run while the presenter, services and settings
// still exist, and SDL shuts down only after the presenter that may use it is gone.
App::~App() {
    scene_.reset();
    presenter_.reset();
    services_.clear();
    store_->close();
    if (sdl_started_) SDL_Quit();
    if (g_current == this) g_current = nullptr;
}

App& App::current() {
    if (!g_current) throw std::logic_error("no application is running");
    return *g_current;
}
App* App::try_current() { return g_current; }

// Read only by init, so a factory set later affects just the Apps initialised after that.
void App::set_presenter_factory(PresenterFactory f) { presenter_factory() = std::move(f); }

// Stops at the first step that fails and puts the reason in error, if given. Steps already done
// are not undone here; the destructor releases them.
bool App::init(std::string* error) {
    if (!options_.log_file.empty() && !logging::open_file(options_.log_file)) {
        if (error) *error = "cannot open the log file " + options_.log_file;
        return false;
    }
    if (options_.headless) {
        // Hints have to be set before SDL_Init, which is when SDL chooses its drivers.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    if (SDL_Init(options_.headless ? 0 : (SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER)) != 0) {
        if (error) *error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    // Set only after SDL_Init succeeds, so the destructor does not call SDL_Quit for a start that
    // failed.
    sdl_started_ = true;
    // A broken scene ends the run; in a window the player sees why before it closes.
    if (options_.headless)
        set_scene_fault_notice(nullptr);
    else
        set_scene_fault_notice([](const std::string& message) {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Edgewise", message.c_str(), nullptr);
        });
    // Crash tests ask for a record of every change the game commits to its data folder.
    if ((commit_log_ = CommitLog::from_environment())) {
        // Attached before either the folder or the settings are opened below.
        store_->set_commit_log(commit_log_.get());
        data_->set_commit_log(commit_log_.get());
    }
    std::string err;
    if (!data_->open(&err)) {
        if (error) *error = err;
        return false;
    }
    // The settings file lives in the data folder, so the folder has to be open first.
    if (!store_->open(data_->path_of("settings.sqlite"), &err)) {
        if (error) *error = err;
        return false;
    }
    *assets_ = Assets(Assets::locate(options_.assets_dir, exe_dir()));
    if (!options_.script_file.empty()) {
        script_ = std::make_unique<ScriptRunner>();
        if (!script_->load_file(options_.script_file, &err)) {
            if (error) *error = err;
            return false;
        }
    }
    // Comes last so that the factory receives an App whose data, settings, assets and script are
    // in place. With no factory the run goes on without a presenter.
    if (presenter_factory()) {
        presenter_ = presenter_factory()(*this, &err);
        if (!presenter_) {
            if (error) *error = err;
            return false;
        }
    }
    return true;
}

void App::set_presenter(std::unique_ptr<Presenter> p) { presenter_ = std::move(p); }

// --- scenes ---

void App::register_scene(int index, SceneDef def) { scenes_[index] = std::move(def); }
void App::register_named_scene(const std::string& name, SceneDef def) { named_scenes_[name] = std::move(def); }
bool App::has_scene(int index) const { return scenes_.count(index) > 0; }

// -1 means no scene, and is also the index build_scene gives to named scenes.
int App::active_scene_index() const { return scene_ ? scene_->index() : -1; }

// Only records the request; the switch comes at the end of the frame. The last valid request wins,
// and an unknown index leaves an earlier one standing.
void App::load_scene(int index) {
    if (!has_scene(index)) {
        log_error("no scene with index " + std::to_string(index));
        return;
    }
    pending_scene_ = index;
}

const SceneDef* App::scene_def(int index) const {
    auto it = scenes_.find(index);
    return it == scenes_.end() ? nullptr : &it->second;
}

// Lists the work and does none of it yet. Two preload files and one picture of three steps give
// {-1,0}, {-1,1}, {0,0}, {0,1}, {0,2}. A second call replaces the load in progress, whose handle
// is then no longer advanced. An unknown index returns a handle that is not advanced either.
std::shared_ptr<SceneLoad> App::load_scene_async(int index) {
    auto load = std::make_shared<SceneLoad>();
    load->index = index;
    if (!has_scene(index)) {
        log_error("no scene with index " + std::to_string(index));
        return load;
    }
    async_load_ = load;
    async_next_ = 0;
    async_work_.clear();
    const SceneDef& def = scenes_.at(index);
    // Picture -1 marks a file, and step is then its index in def.preload.
    for (std::size_t i = 0; i < def.preload.size(); ++i) async_work_.push_back({-1, static_cast<int>(i)});
    // Copied because later frames look pictures up by index, and pictures_at_load is asked only
    // once, here.
    async_pictures_ = def.pictures;
    if (def.pictures_at_load) {
        std::vector<ScenePicture> chosen = def.pictures_at_load(*this);
        async_pictures_.insert(async_pictures_.end(), chosen.begin(), chosen.end());
    }
    for (std::size_t p = 0; p < async_pictures_.size(); ++p) {
        const int steps = presenter_ ? presenter_->prepare_steps(async_pictures_[p], def.ortho_size) : 0;
        for (int k = 0; k < steps; ++k) async_work_.push_back({static_cast<int>(p), k});
    }
    return load;
}

void App::advance_async_load() {
    if (!async_load_ || async_load_->done) return;
    const SceneDef& def = scenes_.at(async_load_->index);
    // One file, or pieces of pictures up to a frame's share of pixels, so the progress bar moves
    // with the work and no frame stalls.
    std::size_t pixels = 0;
    // The budget is tested before a piece is drawn, so the last piece may overshoot it, but a
    // piece larger than the budget still gets done. Files come first in the list, and each one
    // ends the frame's share.
    while (async_next_ < async_work_.size() && pixels < kLoadPixelsPerFrame) {
        const LoadWork w = async_work_[async_next_++];
        if (w.picture < 0) {
            const std::string& rel = def.preload[static_cast<std::size_t>(w.step)];
            if (!assets_->preload(rel)) log_warn("cannot preload " + rel);
            break;
        }
        if (presenter_)
            pixels += presenter_->prepare_step(async_pictures_[static_cast<std::size_t>(w.picture)], def.ortho_size, w.step);
    }
    // The extra one stands for building the scene: with five items, progress reaches 5/6 when the
    // list is done and 1 only when the build is requested.
    const float total = static_cast<float>(async_work_.size() + 1);
    async_load_->progress = static_cast<float>(async_next_) / total;
    // The scene is built in the frame the work ends, unless that frame rasterised: then in the
    // next, so that no frame does both.
    if (async_next_ >= async_work_.size() && pixels == 0) {
        async_load_->progress = 1.0f;
        async_load_->done = true;
        // step_frame calls switch_scene_if_requested right after this method, so the scene is
        // built in this same frame.
        pending_scene_ = async_load_->index;
        // The caller's shared handle keeps its done and progress values after this.
        async_load_.reset();
    }
}

// Queues pictures for the current scene, at that scene's ortho size. Calls made while earlier work
// is unfinished add to the queue.
void App::prepare_pictures(std::vector<ScenePicture> pictures) {
    if (!presenter_ || !scene_) return;
    // Emptied only once all work is consumed, because queued items refer to ahead_pictures_ by
    // index.
    if (ahead_next_ >= ahead_work_.size()) {
        ahead_pictures_.clear();
        ahead_work_.clear();
        ahead_next_ = 0;
    }
    for (ScenePicture& p : pictures) {
        const int steps = presenter_->prepare_steps(p, ahead_ortho_);
        if (steps <= 0) continue;
        const int index = static_cast<int>(ahead_pictures_.size());
        ahead_pictures_.push_back(std::move(p));
        for (int k = 0; k < steps; ++k) ahead_work_.push_back({index, k});
    }
}

// Has its own pixel budget, separate from the asynchronous load's, so a frame may spend both.
void App::advance_prepared_pictures() {
    if (!presenter_) return;
    std::size_t pixels = 0;
    while (ahead_next_ < ahead_work_.size() && pixels < kLoadPixelsPerFrame) {
        const LoadWork w = ahead_work_[ahead_next_++];
        pixels += presenter_->prepare_step(ahead_pictures_[static_cast<std::size_t>(w.picture)], ahead_ortho_, w.step);
    }
}

void App::build_scene(int index, const SceneDef& def) {
    scene_.reset();  // the old scene's removal hooks run before the new one exists
    ahead_pictures_.clear();
    ahead_work_.clear();
    ahead_next_ = 0;
    // This and scene_ are set before def.build runs, so prepare_pictures already works for the new
    // scene when called from its build function.
    ahead_ortho_ = def.ortho_size;
    scene_ = std::make_unique<Scene>(*this, time_, index, def.name);
    scene_->begin_build();
    def.build(*scene_);
    scene_->end_build();
}

// Replaces the scene on the spot, unlike load_scene. The pending request is dropped before the
// build, so a load_scene made during the build survives and takes effect at the end of a frame.
void App::load_scene_now(int index) {
    pending_scene_ = -1;
    auto it = scenes_.find(index);
    if (it == scenes_.end()) {
        log_error("no scene with index " + std::to_string(index));
        return;
    }
    build_scene(index, it->second);
}

// Leaves pending_scene_ alone, so a numbered scene already requested still replaces this one at
// the end of the frame.
bool App::load_named_scene_now(const std::string& name) {
    auto it = named_scenes_.find(name);
    if (it == named_scenes_.end()) return false;
    build_scene(-1, it->second);
    return true;
}

void App::switch_scene_if_requested() {
    if (pending_scene_ < 0) return;
    const int index = pending_scene_;
    pending_scene_ = -1;
    input_->clear();
    load_scene_now(index);
}

// --- loop ---

void App::step_frame(float real_dt) {
    // Window events and the script go before input_->begin_frame, so what they feed in counts for
    // this frame.
    if (presenter_) presenter_->poll_events(*this);
    if (script_) script_->step(*this);
    input_->begin_frame();
    time_.begin_frame(real_dt);
    if (presenter_) presenter_->begin_frame(*this, scene_.get());
    if (scene_) {
        scene_->run_starts();
        int steps = 0;
        while (time_.take_fixed_step()) {
            // The flag covers fixed_step alone; the run_starts that follows already runs with it
            // off.
            time_.set_in_fixed(true);
            scene_->fixed_step();
            time_.set_in_fixed(false);
            scene_->run_starts();
            // A long stall must not snowball into ever more steps.
            if (++steps >= 10) {
                time_.drop_backlog();
                break;
            }
        }
        scene_->run_starts();
        scene_->update();
    }
    if (presenter_) presenter_->present(*this, scene_.get());
    if (scene_) scene_->end_frame();
    // The load may set pending_scene_, so it has to precede the switch. The switch stays last
    // because it destroys the scene the steps above worked on.
    advance_prepared_pictures();
    advance_async_load();
    switch_scene_if_requested();
}

// True when the frame being drawn may be saved as a picture: the script is about to take a
// screenshot, or the run ends here and finish_run will write one.
bool App::picture_wanted() const {
    if (script_ && script_->screenshot_next(*this)) return true;
    if (options_.screenshot_file.empty()) return false;
    // The loop of run() ends after this frame.
    return last_frame_ || quit_requested_ || (options_.headless && script_ && script_->finished());
}

// Does not interrupt the frame: the run stops when run_one_frame next checks quit_requested_. A
// non-zero code also makes finish_run skip the dump and the screenshot.
void App::fail(int exit_code, const std::string& message) {
    log_error(message);
    exit_code_ = exit_code;
    quit_requested_ = true;
}

int App::run() {
    if (!options_.scene.empty()) {
        if (!load_named_scene_now(options_.scene)) {
            fail(2, "no scene named '" + options_.scene + "'");
            return exit_code_;
        }
    } else {
        load_scene_now(0);
    }
    // Headless runs end with their script; without one they draw a single frame.
    loop_.frame_limit = options_.frames;
    // A negative limit means no limit.
    if (options_.headless && loop_.frame_limit < 0 && !script_) loop_.frame_limit = 1;
    loop_.last = std::chrono::steady_clock::now();
#ifdef __EMSCRIPTEN__
    // A browser calls us once per display frame; this never returns (the page ends the run).
    if (!options_.headless) {
        // The 0 leaves the pace to the browser. The final true leaves this function through a
        // JavaScript exception, so the loop below is not reached and the App has to stay alive
        // afterwards.
        emscripten_set_main_loop_arg(
            [](void* app) {
                if (!static_cast<App*>(app)->run_one_frame()) {
                    static_cast<App*>(app)->finish_run();
                    emscripten_cancel_main_loop();
                }
            },
            this, 0, true);
    }
#endif
    while (run_one_frame()) {
    }
    return finish_run();
}

// Returns whether to go on. With a limit of 1, the first call draws a frame marked as the last and
// the second returns false; a limit of 0 draws nothing.
bool App::run_one_frame() {
    using Clock = std::chrono::steady_clock;
    if (quit_requested_ || (loop_.frame_limit >= 0 && loop_.frames >= loop_.frame_limit)) return false;
    // Headless frames keep this fixed length, so game time does not depend on the machine's speed.
    float dt = options_.frame_time;
    const auto start = Clock::now();
    if (!options_.headless) {
        dt = std::chrono::duration<float>(start - loop_.last).count();
        loop_.last = start;
        // A stall of three seconds counts as a quarter of a second of game time.
        if (dt > 0.25f) dt = 0.25f;
        // The first frame has no previous frame to measure from, so it uses the configured length.
        if (loop_.frames == 0 || dt <= 0) dt = options_.frame_time;
    }
    // Set before step_frame because picture_wanted reads it while the frame is drawn.
    last_frame_ = loop_.frame_limit >= 0 && loop_.frames + 1 >= loop_.frame_limit;
    step_frame(dt);
    ++loop_.frames;
    if (loop_.frames == 1) {
        // For start-up timing from outside: the steady clock is the same in every process.
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
        log_info("first frame done at " + std::to_string(us) + " us of the steady clock");
    }
#ifndef __EMSCRIPTEN__
    if (!options_.headless) {
        // Asked every frame: the window may move to another display.
        const double wait = frame_wait(std::chrono::duration<double>(Clock::now() - start).count(),
                                       presenter_ ? presenter_->display_hz() : 0.0);
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
#endif
    // Only headless runs end with their script; a windowed run carries on after it.
    return !(options_.headless && script_ && script_->finished());
}

int App::finish_run() {
    last_frame_ = false;
    std::string err;
    // A dump that fails sets the exit code to 1, which also skips the screenshot below.
    if (exit_code_ == 0 && !options_.dump_file.empty() && !write_dump(options_.dump_file, &err)) fail(1, err);
    if (exit_code_ == 0 && !options_.screenshot_file.empty()) {
        if (!presenter_ || !presenter_->screenshot(*this, options_.screenshot_file, &err)) fail(1, err);
    }
    return exit_code_;
}

// Records the link in every mode; a headless run opens nothing and reports success.
bool App::open_url(const std::string& url) {
    opened_urls.push_back(url);
    log_info("open link " + url);
    if (options_.headless) return true;
    return SDL_OpenURL(url.c_str()) == 0;
}

// --- dump ---

std::string App::dump_json() const {
    std::string out = "{\n  \"scene\": " + std::to_string(active_scene_index());
    out += ",\n  \"scene_name\": " + json_quote(scene_ ? scene_->name() : "");
    out += ",\n  \"time_scale\": " + json_number(time_.time_scale());
    out += ",\n  \"real_time\": " + json_number(time_.real_time());
    out += ",\n  \"frame\": " + std::to_string(time_.frame_count());
    // A long run must keep its timed sequences as flat as its objects.
    out += ",\n  \"routines\": " + std::to_string(scene_ ? scene_->routine_count() : 0);
    out += ",\n  \"objects\": [";
    bool first = true;
    if (scene_) {
        for (SceneObject* o : scene_->objects()) {
            // Objects awaiting removal are left out, so the dump shows what stays in the scene.
            if (o->pending_destroy()) continue;
            out += first ? "\n    " : ",\n    ";
            first = false;
            const Vec2 p = o->transform.position();
            const Vec2 s = o->transform.lossy_scale();
            out += "{\"path\": " + json_quote(o->path()) + ", \"active\": " + (o->active_in_hierarchy() ? "true" : "false") +
                   ", \"active_self\": " + (o->active_self() ? "true" : "false") +
                   ", \"position\": [" + json_number(p.x) + ", " + json_number(p.y) + "]" +
                   ", \"rotation\": " + json_number(o->transform.rotation()) +
                   ", \"scale\": [" + json_number(s.x) + ", " + json_number(s.y) + "]";
            if (!o->tag.empty()) out += ", \"tag\": " + json_quote(o->tag);
            std::string comps;
            std::map<std::string, int> seen;
            for (const auto& c : o->components()) {
                DumpWriter w;
                c->dump(w);
                std::string kind = c->kind();
                // JSON keys should be unique within an object, so a second component of the same
                // kind gets "#2" and a third "#3". Counting restarts for each object.
                if (int n = ++seen[kind]; n > 1) kind.append("#").append(std::to_string(n));
                if (!comps.empty()) comps += ", ";
                comps += json_quote(kind) + ": {" + (c->enabled() ? std::string("\"enabled\": true") : "\"enabled\": false") +
                         (w.empty() ? "" : ", " + w.text()) + "}";
            }
            out += ", \"components\": {" + comps + "}}";
        }
    }
    out += "\n  ]\n}\n";
    return out;
}

bool App::write_dump(const std::string& path, std::string* error) {
    const std::string text = dump_json();
    // Binary mode keeps line ends the same on every platform. A short write counts as failure,
    // though the partial file stays on disk.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        if (f) std::fclose(f);
        if (error) *error = "cannot write the dump " + path;
        return false;
    }
    std::fclose(f);
    return true;
}

}  // namespace ew
