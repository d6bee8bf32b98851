/*
 * Joins the engine to SDL: poll_events turns device events into input, begin_frame passes that
 * input to the scene's interface, and present draws the result. A null window_ marks a headless
 * run, which uses a software renderer and skips drawing until a picture is wanted. draw_scene is
 * the shared drawing path for the window, the headless surface and off-screen screenshots.
 * make_scene_presenter builds the window and renderer and hands both to the presenter, which
 * destroys them.
 */
#include "platform/screen/scene_presenter.hpp"

#include <SDL.h>

#include "platform/app/app.hpp"
#include "platform/app/frame_pacer.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/devices.hpp"
#include "platform/input/input.hpp"
#include "platform/render/renderer.hpp"
#include "platform/render/scene_draw.hpp"
#include "platform/render/sprite_slot.hpp"
#include "platform/ui/ui_script.hpp"
#include "platform/ui/ui_system.hpp"

namespace ew {
namespace {

class ScenePresenter : public Presenter {
public:
    ScenePresenter(App& app, SDL_Window* window, std::unique_ptr<Renderer> renderer)
        : window_(window), renderer_(std::move(renderer)) {
        // Set here as well as in poll_events, so scripts have a screen size before the first poll.
        app.service<UiScriptState>().screen = screen();
        if (!window_) log_info("headless: a frame is drawn only when its picture is asked for");
    }
    ~ScenePresenter() override {
        // The renderer must go before the window it draws on. Left to the member's own destructor,
        // it would go after this body had already destroyed the window.
        renderer_.reset();
        if (window_) SDL_DestroyWindow(window_);
    }

    void poll_events(App& app) override {
        // Script polling comes before the window test, so it runs headless too.
        ui_script_poll(app);
        if (!window_) return;
        const Vec2 px = screen();
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        // SDL gives window sizes in screen units, which on a high-density display are larger than
        // pixels: 2560 pixels across 1280 units give a factor of 2. The max keeps a zero-sized
        // window from dividing by zero.
        const Vec2 w2p{px.x / std::max(1, ww), px.y / std::max(1, wh)};
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                app.quit();
                continue;
            }
            // Key repeats are ignored, or holding F11 would flip the mode back and forth. The
            // event still goes on to the devices below.
            if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) {
                const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            }
            devices_.handle(e, app.input(), w2p, px);
        }
        // Read again because the events just handled may have resized the window.
        app.service<UiScriptState>().screen = screen();
    }

    void begin_frame(App& app, Scene* scene) override {
        ui_script_begin_frame(app);
        if (scene) scene->system<UiSystem>().dispatch(app.input(), screen());
    }

    void present(App& app, Scene* scene) override {
        // Headless, nobody looks at a frame unless a screenshot follows it; the game runs the
        // same either way, since drawing changes nothing in the scene.
        if (!window_ && !app.picture_wanted()) {
            renderer_->skip_frame();
            // Tells screenshot that the surface does not hold this frame.
            drawn_ = false;
            return;
        }
        draw_scene(*renderer_, scene);
        renderer_->end_frame();
        drawn_ = true;
    }

    // Zero means that vsync does not pace the frames: headless, or a renderer without it. With
    // vsync on, the display's rate is returned, or kFrameCapHz when SDL does not know it.
    double display_hz() const override {
        SDL_RendererInfo info;
        if (!window_ || SDL_GetRendererInfo(renderer_->sdl(), &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC))
            return 0.0;
        SDL_DisplayMode mode;
        const bool known = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0;
        return known ? mode.refresh_rate : kFrameCapHz;
    }

    bool screenshot(App& app, const std::string& path, std::string* error) override {
        if (!window_) {
            // Asked for without notice (a test): the scene as it stands now.
            if (!drawn_) {
                draw_scene(*renderer_, app.scene());
                renderer_->end_frame();
                drawn_ = true;
            }
            // A frame that present drew is still on the software surface, so it is saved without
            // drawing again.
            return renderer_->save_png(path, error);
        }
        // The window's back buffer is gone once shown; draw the same picture off screen.
        auto off = render_offscreen(app, app.scene(), renderer_->width(), renderer_->height(), error);
        return off && off->save_png(path, error);
    }

    // The step count and each step must be asked for with the same picture and ortho_size, since
    // both depend on the pixel size worked out from them.
    int prepare_steps(const ScenePicture& p, float ortho_size) override {
        return renderer_->prepare_steps(p.path, picture_pixels(p, ortho_size));
    }
    std::size_t prepare_step(const ScenePicture& p, float ortho_size, int step) override {
        return renderer_->prepare_step(p.path, picture_pixels(p, ortho_size), step);
    }
    Renderer* renderer() override { return renderer_.get(); }

private:
    // Pixels a picture covers through a camera of that size, as the world is drawn, or on its
    // canvas laid out for this screen, as the interface is drawn.
    Vec2 picture_pixels(const ScenePicture& p, float ortho_size) {
        if (p.canvas.x > 0 && p.canvas.y > 0) {
            const Vec2 px = p.size * fit_canvas(p.canvas, screen()).scale;
            Rect box{0, 0, px.x, px.y};
            // A fitted picture may fill only part of its box, so the size is that of the part it
            // covers.
            if (p.preserve_aspect && px.x > 0 && px.y > 0)
                if (auto shape = renderer_->sprite_view_size(p.path)) box = aspect_fit(box, *shape);
            return {box.w, box.h};
        }
        Vec2 size = p.size;
        // The same rule as in draw_slot; a picture the renderer cannot find counts as zero sized.
        if (size.x == 0 && size.y == 0) size = renderer_->sprite_view_size(p.path).value_or(Vec2{}) / SpriteSlot::kViewBoxPerUnit;
        // Must match the scale in draw_through, its default of 5 included, or pictures would be
        // prepared at a size other than the one drawn. At height 1080 and size 5 a unit is 108
        // pixels, so a 2 by 1 picture at scale 1.5 covers 324 by 162.
        return size * p.scale * (static_cast<float>(renderer_->height()) / (2.0f * (ortho_size > 0 ? ortho_size : 5.0f)));
    }
    Vec2 screen() const { return {static_cast<float>(renderer_->width()), static_cast<float>(renderer_->height())}; }

    SDL_Window* window_;
    std::unique_ptr<Renderer> renderer_;
    DeviceInput devices_;
    bool drawn_ = false;
};

}  // namespace

void draw_scene(Renderer& r, Scene* scene) {
    draw_world_frame(r, scene);
    if (!scene) return;
    UiSystem& ui = scene->system<UiSystem>();
    // Layout is done for this renderer's size on each draw, as an off-screen picture may differ in
    // size from the window.
    ui.layout({static_cast<float>(r.width()), static_cast<float>(r.height())});
    ui.draw(r);
}

std::unique_ptr<Renderer> render_offscreen(App& app, Scene* scene, int width, int height, std::string* error) {
    auto r = make_software_renderer(app, width, height, error);
    if (!r) return nullptr;
    draw_scene(*r, scene);
    return r;
}

std::unique_ptr<Presenter> make_scene_presenter(App& app, std::string* error) {
    register_ui_commands();
    const AppOptions& o = app.options();
    if (o.headless) {
        auto r = make_software_renderer(app, o.width, o.height, error);
        if (!r) return nullptr;
        return std::make_unique<ScenePresenter>(app, nullptr, std::move(r));
    }
    // Fingers and the mouse are separate pointers; no made-up mouse events from touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads this hint when a texture is created, so it is set before there is a renderer to
    // make one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* w = SDL_CreateWindow("Edgewise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)";
        return nullptr;
    }
    auto r = make_window_renderer(app, w, error);
    if (!r) {
        // No presenter owns the window yet, so it is destroyed by hand here.
        SDL_DestroyWindow(w);
        return nullptr;
    }
    return std::make_unique<ScenePresenter>(app, w, std::move(r));
}

}  // namespace ew
