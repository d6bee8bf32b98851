#include "platform/app/basic_presenters.hpp"

#include <SDL.h>

#include "platform/app/app.hpp"
#include "platform/input/input.hpp"

namespace ew {
namespace {

class HeadlessPresenter : public Presenter {
public:
    void poll_events(App&) override {}
    void present(App&, Scene*) override {}
    bool screenshot(App&, const std::string&, std::string* error) override {
        if (error) *error = "this build has no renderer to take a screenshot with";
        return false;
    }
};

class WindowPresenter : public Presenter {
public:
    WindowPresenter(SDL_Window* w, SDL_Renderer* r) : window_(w), renderer_(r) {}
    ~WindowPresenter() override {
        SDL_DestroyRenderer(renderer_);
        SDL_DestroyWindow(window_);
    }
    void poll_events(App& app) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) app.quit();
            if ((e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && !e.key.repeat) {
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
                    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                app.input().queue_key(SDL_GetKeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            }
        }
    }
    void present(App&, Scene*) override {
        SDL_SetRenderDrawColor(renderer_, 24, 26, 32, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
    }
    bool screenshot(App&, const std::string&, std::string* error) override {
        if (error) *error = "this build has no renderer to take a screenshot with";
        return false;
    }

private:
    SDL_Window* window_;
    SDL_Renderer* renderer_;
};

}  // namespace

std::unique_ptr<Presenter> make_basic_presenter(App& app, std::string* error) {
    if (app.options().headless) return std::make_unique<HeadlessPresenter>();
    SDL_Window* w = SDL_CreateWindow("Edgewise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, app.options().width,
                                     app.options().height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError() + " (try --headless)";
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!r) {
        if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
        SDL_DestroyWindow(w);
        return nullptr;
    }
    return std::make_unique<WindowPresenter>(w, r);
}

}  // namespace ew
