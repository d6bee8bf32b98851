// The floor of any game on SDL: SDL up, the window the game opens (same size, flags and
// renderer choice) or, headless, the same software target, one frame shown, SDL down. The frame
// is a cleared target with one blended texture of the target's size drawn over it, as any game
// that shows a picture must: a driver that compiles its shaders at the first textured draw
// (Mesa's llvmpipe under Xvfb) pays that here as in the game.
// It logs the moment its frame is done as the game does, so one clock times both from outside.
//   bare_sdl_start [--headless] [--size WxH] --log FILE
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    bool headless = false;
    int w = 1280, h = 720;
    const char* log = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) headless = true;
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &w, &h);
        else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) log = argv[++i];
        else {
            std::fprintf(stderr, "usage: bare_sdl_start [--headless] [--size WxH] --log FILE\n");
            return 2;
        }
    }
    if (!log) return 2;
    if (headless) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    if (SDL_Init(headless ? 0 : (SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER)) != 0) {
        std::fprintf(stderr, "bare_sdl_start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr;
    SDL_Renderer* r = nullptr;
    if (headless) {
        target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        r = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    } else {
        window = SDL_CreateWindow("Edgewise", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (window && !r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (window && !r) r = SDL_CreateRenderer(window, -1, 0);
    }
    if (!r) {
        std::fprintf(stderr, "bare_sdl_start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(r, 20, 23, 31, 255);
    SDL_RenderClear(r);
    SDL_Texture* picture = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (picture) {
        std::vector<Uint32> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0x80406080u);
        SDL_UpdateTexture(picture, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(r, picture, nullptr, nullptr);
    }
    SDL_RenderPresent(r);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    if (std::FILE* f = std::fopen(log, "w")) {
        std::fprintf(f, "[info] first frame done at %lld us of the steady clock\n", static_cast<long long>(us));
        std::fclose(f);
    }
    if (picture) SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(r);
    if (target) SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
