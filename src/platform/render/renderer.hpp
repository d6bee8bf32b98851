#pragma once
// Drawing, in window pixels (y down). One drawing code over an SDL renderer; the two backends
// differ only in where the pixels go: a window, or a software surface for headless runs and
// screenshots. SDL types stay out of this header so game code never sees them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace ew {

class App;
class PictureCache;

// A rendered block of text: a white texture tinted at draw time, and its size in pixels.
struct TextBlock {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

// How to lay text into a rectangle.
struct TextStyle {
    float size_px = 24;  // font size in pixels
    bool bold = false;
    bool wrap = true;
    bool shrink_to_fit = false;
    int align = 1;  // 0 left, 1 centre, 2 right
    Color color{1, 1, 1, 1};
};

class Renderer {
public:
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    int width() const;
    int height() const;

    // Starts a frame cleared to `clear`. The clear waits for the first drawing call and is
    // skipped when an opaque picture covers the whole target (the arena's backdrop): every
    // drawing call below settles it first.
    virtual void begin_frame(Color clear);
    // Window: shows the picture. Software: the picture stays in the surface.
    virtual void end_frame();
    // A frame that draws nothing (headless): the caches age as in a drawn one, so the pictures
    // of a scene that is gone are given back in a long run too.
    void skip_frame();
    // Writes what is drawn now as PNG.
    virtual bool save_png(const std::string& path, std::string* error) = 0;
    // The drawn pixels as 0xAARRGGBB, row by row (tests compare pictures).
    virtual std::vector<std::uint32_t> pixels() = 0;

    // --- drawing ---
    // Corners in the order top-left, top-right, bottom-right, bottom-left of the picture.
    void fill_quad(const Vec2 corners[4], Color c);
    void fill_rect(const Rect& px, Color c);
    // Draws the part [u0,u1]x[v0,v1] of a sprite onto the quad, rasterised for about
    // `px_size` pixels. False when the sprite cannot be had (logged once per path).
    // A whole picture drawn upright and larger than the target (a backdrop) is rasterised at
    // exactly its drawn scale, in strips, each when it is first seen; it is rasterised anew
    // when its drawn size changes by more than kBackdropRescale.
    bool draw_sprite(const std::string& path, const Vec2 corners[4], Vec2 uv0, Vec2 uv1, Color c, Vec2 px_size);
    // Lays text into the rectangle (centred vertically) and draws it.
    void draw_text(const std::string& text, const Rect& px, const TextStyle& style);
    // Size of the laid-out text block for the style, after any shrinking.
    Vec2 measure_text(const std::string& text, const Rect& px, const TextStyle& style);
    // Restricts drawing to a rectangle; null lifts it.
    void set_clip(const Rect* px);

    // The SVG viewBox size of a sprite, in its own units; empty when the file is missing.
    std::optional<Vec2> sprite_view_size(const std::string& path);

    // Rasterising ahead (a scene load), so that the first frame that shows a picture finds it
    // ready: how many steps a picture drawn upright at `px_size` takes (one, or one a backdrop
    // strip), and one of those steps, which answers the pixels it rasterised (0: it was ready).
    // Nothing is drawn.
    int prepare_steps(const std::string& path, Vec2 px_size);
    std::size_t prepare_step(const std::string& path, Vec2 px_size, int step);
    // Pictures rasterised so far by this renderer (strips count one each), and their pixels.
    std::size_t rasterised() const { return rasterised_; }
    std::size_t rasterised_pixels() const { return rasterised_pixels_; }
    static constexpr float kBackdropRescale = 0.02f;
    static constexpr int kBackdropStrip = 512;  // pixels

    SDL_Renderer* sdl() const { return renderer_; }
    App& app() const { return app_; }

protected:
    Renderer(App& app, SDL_Renderer* renderer);
    // A sprite's pixels (0xAARRGGBB rows), kept for backends that draw them themselves.
    struct Pixels {
        SDL_Surface* surface = nullptr;
        // Where the texels that are not fully clear lie, in texels: the ranges of u, v, u + v and
        // u - v over their corners (an octagon around the picture). lo > hi when all are clear.
        float lo[4] = {0, 0, 0, 0};
        float hi[4] = {-1, -1, -1, -1};
        bool opaque = false;  // every texel fully opaque
    };
    // Draws a textured quad. The SDL path goes through the renderer's geometry; the software
    // backend overrides it with its own affine span filler, which is many times faster there.
    virtual void blit_quad(SDL_Texture* texture, const Pixels& pixels, const Vec2 corners[4], Vec2 uv0, Vec2 uv1,
                           Color c);
    virtual bool keeps_pixels() const { return false; }
    // Fills the whole target with the opaque colour (begin_frame, clip lifted).
    virtual void clear_target(Color c);
    // The clip in force (whole target when none).
    const Rect* clip() const { return has_clip_ ? &clip_ : nullptr; }
    // Carries out the clear of begin_frame if it is still waiting.
    void settle_clear();
    void release_caches();
    void destroy_renderer();

private:
    struct SpriteEntry {
        SDL_Texture* texture = nullptr;
        Pixels pixels;
        std::uint64_t last_used = 0;
    };
    struct SpriteFile {
        bool ok = false;
        Vec2 view_size;
        std::string bytes;
    };
    struct TextEntry {
        TextBlock block;
        Pixels pixels;
        std::uint64_t last_used = 0;
    };
    // A backdrop: the whole picture at `scale` pixels per viewBox unit, in strips of
    // kBackdropStrip pixels side by side; a strip has no texture until it is rasterised.
    struct Backdrop {
        float scale = 0;
        int width = 0, height = 0;
        std::vector<SpriteEntry> strips;
        std::vector<bool> made;
        std::uint64_t last_used = 0;
    };
    SpriteFile* sprite_file(const std::string& path);
    SpriteEntry* sprite_texture(const std::string& path, Vec2 px_size);
    // Rasterises SVG text at w x h pixels (or reads the pixels kept from an earlier run); no
    // texture when it cannot.
    SpriteEntry rasterise(const std::string& svg, int w, int h, const std::string& path);
    // The entry of pixels rasterised at w x h (taken over), with its texture; empty when `pixels`
    // is null. Counts as one picture rasterised.
    SpriteEntry entry_for(SDL_Surface* pixels, int w, int h, const std::string& path);
    // Where pictures of w x h are kept between runs; null for small ones.
    const PictureCache* kept_pictures(int w, int h);
    bool is_backdrop_size(Vec2 px_size) const;
    Backdrop* backdrop(const std::string& path, Vec2 px_size);
    SpriteEntry& backdrop_strip(const std::string& path, Backdrop& b, int i);
    // The SVG of strip i of a backdrop, and its width in pixels.
    std::string strip_svg(const std::string& path, const Backdrop& b, int i, int* w);
    // Makes the listed strips (two or more) at once, rasterising side by side on the desktop.
    void make_strips(const std::string& path, Backdrop& b, const std::vector<int>& strips);
    void draw_backdrop(const std::string& path, Backdrop& b, const Vec2 corners[4], Vec2 uv0, Vec2 uv1, Color c);
    void free_entry(SpriteEntry& e);
    // Something other than the covering backdrop was drawn over this box (window pixels).
    void mark_drawn(float x0, float y0, float x1, float y1);
    void mark_drawn(const Vec2 corners[4]);
    TTF_Font* font(int px, bool bold);
    TextEntry* text_entry(const std::string& text, int px, bool bold, int wrap_px, int align);
    const TextBlock* text_block(const std::string& text, int px, bool bold, int wrap_px, int align);
    int fitted_size(const std::string& text, const Rect& px, const TextStyle& style);
    void evict();

    App& app_;
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, SpriteFile> files_;
    std::unordered_map<std::string, SpriteEntry> sprites_;
    std::unordered_map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextEntry> texts_;
    std::unordered_map<std::string, Backdrop> backdrops_;
    std::uint64_t frame_ = 0;
    std::size_t rasterised_ = 0;
    std::size_t rasterised_pixels_ = 0;
    Color clear_color_;
    bool clear_pending_ = false;
    // A target that keeps its pixels between frames (software) and a frame that starts with the
    // same opaque backdrop at the same place as the last: only where the last frame drew over
    // the backdrop is the backdrop drawn again.
    struct Underlay {
        std::string path;
        float scale = 0;
        Vec2 at;
        Color color;
        bool valid = false;
        bool operator==(const Underlay&) const = default;
    };
    Underlay underlay_last_, underlay_now_;
    std::vector<Rect> drawn_last_, drawn_now_;  // over the underlay, in window pixels
    bool drawn_before_underlay_ = false;
    Rect clip_;
    bool has_clip_ = false;
    bool ttf_ok_ = false;
};

// A software renderer into a surface of the given size (headless runs, screenshots, tests).
std::unique_ptr<Renderer> make_software_renderer(App& app, int width, int height, std::string* error);
// A renderer into a window (vsync when the platform offers it).
std::unique_ptr<Renderer> make_window_renderer(App& app, SDL_Window* window, std::string* error);

// Size bucket used to rasterise a sprite needed at `px` pixels: four steps per octave, so a
// picture is never shrunk by more than about a fifth and zooming does not rasterise every frame.
int sprite_size_bucket(float px);

}  // namespace ew
