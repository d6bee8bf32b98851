#include "platform/render/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/app/app.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/render/picture_cache.hpp"

namespace ew {
namespace {

// The game's fonts travel with its assets; a run whose assets lack them (a test's own folder)
// takes the system's copy of the same font.
constexpr const char* kFontRegular = "DejaVuSans.ttf";
constexpr const char* kFontBold = "DejaVuSans-Bold.ttf";
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu/";
constexpr std::size_t kTextCacheSoftLimit = 256;
constexpr std::uint64_t kTextKeepFrames = 120;

// Paths already reported missing in this run (shared by every renderer of the run).
struct MissingSprites : Service {
    explicit MissingSprites(App&) {}
    std::set<std::string> told;
};

// An SVG rasterised at w x h in the target's own pixel format, so the software blitters need no
// conversion; null when it cannot be. It touches nothing shared: strips may be made side by side.
SDL_Surface* rasterise_svg(const std::string& svg, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (s) {
        if (SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_FreeSurface(s);
            s = conv;
        }
    }
    return s;
}

// The run's kept rasters, in the data folder. The web build keeps none: its folder is synced to
// the browser's storage, where megabytes of pixels would cost more than rasterising them.
struct KeptPictures : Service {
    explicit KeptPictures(App& app) : cache(folder(app)) {}
    static std::string folder(App& app) {
#ifdef __EMSCRIPTEN__
        (void)app;
        return {};
#else
        return app.data().path().empty() ? std::string() : app.data().path_of("pictures");
#endif
    }
    PictureCache cache;
};

// x / 255, rounded, for x up to 255 * 255.
inline std::uint32_t div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

SDL_Color to_sdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// Reads the viewBox (or width/height) of an SVG root element. Numbers only; units are ignored.
std::optional<Vec2> svg_view_size(const std::string& bytes) {
    const auto root = bytes.find("<svg");
    if (root == std::string::npos) return std::nullopt;
    const auto end = bytes.find('>', root);
    const std::string tag = bytes.substr(root, end == std::string::npos ? std::string::npos : end - root);
    auto attr = [&](const char* name) -> std::optional<std::string> {
        const std::string key = std::string(" ") + name + "=";
        auto at = tag.find(key);
        if (at == std::string::npos) return std::nullopt;
        at += key.size();
        if (at >= tag.size()) return std::nullopt;
        const char q = tag[at];
        if (q != '"' && q != '\'') return std::nullopt;
        const auto close = tag.find(q, at + 1);
        if (close == std::string::npos) return std::nullopt;
        return tag.substr(at + 1, close - at - 1);
    };
    if (auto vb = attr("viewBox")) {
        std::string s = *vb;
        std::replace(s.begin(), s.end(), ',', ' ');
        float v[4];
        const char* p = s.c_str();
        int n = 0;
        for (; n < 4; ++n) {
            char* next = nullptr;
            v[n] = std::strtof(p, &next);
            if (next == p) break;
            p = next;
        }
        if (n == 4 && v[2] > 0 && v[3] > 0) return Vec2{v[2], v[3]};
    }
    auto w = attr("width"), h = attr("height");
    if (w && h) {
        const float fw = std::strtof(w->c_str(), nullptr), fh = std::strtof(h->c_str(), nullptr);
        if (fw > 0 && fh > 0) return Vec2{fw, fh};
    }
    return std::nullopt;
}

// The same picture showing only the window at `origin` (in viewBox units from its top-left)
// of `size` units: the root's width, height and viewBox are replaced. Empty when it has no root.
std::string svg_window(const std::string& bytes, Vec2 origin, Vec2 size) {
    const auto root = bytes.find("<svg");
    if (root == std::string::npos) return {};
    const auto end = bytes.find('>', root);
    if (end == std::string::npos) return {};
    std::string tag = bytes.substr(root, end - root);
    float min_x = 0, min_y = 0;
    for (const char* name : {" viewBox=", " width=", " height="}) {
        const auto at = tag.find(name);
        if (at == std::string::npos) continue;
        const auto open = at + std::strlen(name);
        if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) continue;
        const auto close = tag.find(tag[open], open + 1);
        if (close == std::string::npos) continue;
        if (name[1] == 'v') {
            std::string v = tag.substr(open + 1, close - open - 1);
            std::replace(v.begin(), v.end(), ',', ' ');
            char* next = nullptr;
            min_x = std::strtof(v.c_str(), &next);
            min_y = std::strtof(next, nullptr);
        }
        tag.erase(at, close + 1 - at);
    }
    char attrs[160];
    std::snprintf(attrs, sizeof attrs, " width=\"%.9g\" height=\"%.9g\" viewBox=\"%.9g %.9g %.9g %.9g\"", size.x, size.y,
                  min_x + origin.x, min_y + origin.y, size.x, size.y);
    tag.insert(4, attrs);
    return bytes.substr(0, root) + tag + bytes.substr(end);
}

// The ranges of u, v, u + v and u - v over the corners of the texels that are not fully clear.
void opaque_bounds(const SDL_Surface* s, float lo[4], float hi[4]) {
    for (int i = 0; i < 4; ++i) lo[i] = 1e30f, hi[i] = -1e30f;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                 static_cast<std::size_t>(y) * s->pitch);
        int a = 0, b = s->w - 1;
        while (a < s->w && (row[a] >> 24) == 0) ++a;
        if (a == s->w) continue;
        while ((row[b] >> 24) == 0) --b;
        // Texel (x, y) spans [x, x + 1] x [y, y + 1]; the extremes of a row are at its ends.
        const float fa = static_cast<float>(a), fb = static_cast<float>(b), fy = static_cast<float>(y);
        lo[0] = std::min(lo[0], fa), hi[0] = std::max(hi[0], fb + 1);
        lo[1] = std::min(lo[1], fy), hi[1] = std::max(hi[1], fy + 1);
        lo[2] = std::min(lo[2], fa + fy), hi[2] = std::max(hi[2], fb + fy + 2);
        lo[3] = std::min(lo[3], fa - fy - 1), hi[3] = std::max(hi[3], fb - fy + 1);
    }
}

bool all_opaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                 static_cast<std::size_t>(y) * s->pitch);
        std::uint32_t all = 0xFFFFFFFFu;
        for (int x = 0; x < s->w; ++x) all &= row[x];
        if ((all >> 24) != 255) return false;
    }
    return true;
}

// Whole picture, upright: the top edge runs along x and the left edge along y.
bool upright(const Vec2 q[4], Vec2 uv0, Vec2 uv1) {
    const bool whole = (uv0.x == 0 || uv0.x == 1) && (uv1.x == 1 - uv0.x) && uv0.y == 0 && uv1.y == 1;
    return whole && q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x && q[1].x > q[0].x &&
           q[3].y > q[0].y;
}

}  // namespace

int sprite_size_bucket(float px) {
    if (!(px > 8.0f)) return 8;
    if (px > 4096.0f) return 4096;
    const float steps = std::ceil(std::log2(px) * 4.0f - 1e-4f);
    return std::min(4096, static_cast<int>(std::ceil(std::exp2(steps / 4.0f))));
}

Renderer::Renderer(App& app, SDL_Renderer* renderer) : app_(app), renderer_(renderer) {
    ttf_ok_ = TTF_Init() == 0;
    if (!ttf_ok_) log_error(std::string("text cannot be drawn: ") + TTF_GetError());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
    destroy_renderer();
    if (ttf_ok_) TTF_Quit();
}

void Renderer::destroy_renderer() {
    release_caches();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void Renderer::release_caches() {
    for (auto& [k, e] : sprites_) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        if (e.pixels.surface) SDL_FreeSurface(e.pixels.surface);
    }
    sprites_.clear();
    for (auto& [k, b] : backdrops_)
        for (SpriteEntry& e : b.strips) free_entry(e);
    backdrops_.clear();
    for (auto& [k, e] : texts_) {
        if (e.block.texture) SDL_DestroyTexture(e.block.texture);
        if (e.pixels.surface) SDL_FreeSurface(e.pixels.surface);
    }
    texts_.clear();
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    fonts_.clear();
}

int Renderer::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Renderer::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void Renderer::begin_frame(Color clear) {
    ++frame_;
    has_clip_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    clear_color_ = clear;
    clear_pending_ = true;
    underlay_last_ = underlay_now_;
    drawn_last_.swap(drawn_now_);
    underlay_now_ = {};
    drawn_now_.clear();
    drawn_before_underlay_ = false;
}

void Renderer::mark_drawn(float x0, float y0, float x1, float y1) {
    drawn_before_underlay_ = true;
    Rect r{std::floor(x0) - 1, std::floor(y0) - 1, 0, 0};
    r.w = std::ceil(x1) + 1 - r.x;
    r.h = std::ceil(y1) + 1 - r.y;
    // Held to the target and the clip: nothing outside them changed.
    float lx = 0, ly = 0, hx = static_cast<float>(width()), hy = static_cast<float>(height());
    if (has_clip_) {
        lx = std::max(lx, std::floor(clip_.x)), ly = std::max(ly, std::floor(clip_.y));
        hx = std::min(hx, std::ceil(clip_.x + clip_.w)), hy = std::min(hy, std::ceil(clip_.y + clip_.h));
    }
    const float rx0 = std::max(r.x, lx), ry0 = std::max(r.y, ly);
    r = {rx0, ry0, std::min(r.x + r.w, hx) - rx0, std::min(r.y + r.h, hy) - ry0};
    if (r.w <= 0 || r.h <= 0) return;
    // Near boxes join, so a frame keeps a handful of them.
    for (Rect& d : drawn_now_)
        if (r.x <= d.x + d.w + 16 && d.x <= r.x + r.w + 16 && r.y <= d.y + d.h + 16 && d.y <= r.y + r.h + 16) {
            const float ax = std::min(d.x, r.x), ay = std::min(d.y, r.y);
            d = {ax, ay, std::max(d.x + d.w, r.x + r.w) - ax, std::max(d.y + d.h, r.y + r.h) - ay};
            return;
        }
    drawn_now_.push_back(r);
    if (drawn_now_.size() > 32) {
        Rect all = drawn_now_.front();
        for (const Rect& d : drawn_now_) {
            const float ax = std::min(all.x, d.x), ay = std::min(all.y, d.y);
            all = {ax, ay, std::max(all.x + all.w, d.x + d.w) - ax, std::max(all.y + all.h, d.y + d.h) - ay};
        }
        drawn_now_.assign(1, all);
    }
}

void Renderer::mark_drawn(const Vec2 q[4]) {
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, q[i].x), x1 = std::max(x1, q[i].x);
        y0 = std::min(y0, q[i].y), y1 = std::max(y1, q[i].y);
    }
    mark_drawn(x0, y0, x1, y1);
}

void Renderer::settle_clear() {
    if (!clear_pending_) return;
    clear_pending_ = false;
    const bool had_clip = has_clip_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    has_clip_ = false;
    clear_target(clear_color_);
    if (had_clip) set_clip(&clip_);
}

void Renderer::free_entry(SpriteEntry& e) {
    if (e.texture) SDL_DestroyTexture(e.texture);
    if (e.pixels.surface) SDL_FreeSurface(e.pixels.surface);
    e = {};
}

void Renderer::clear_target(Color clear) {
    const SDL_Color c = to_sdl(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void Renderer::end_frame() {
    settle_clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    evict();
}

void Renderer::skip_frame() {
    ++frame_;
    evict();
}

void Renderer::evict() {
    // A backdrop unseen for a while belongs to a scene that is gone: it is large.
    constexpr std::uint64_t kBackdropKeepFrames = 300;
    for (auto it = backdrops_.begin(); it != backdrops_.end();) {
        if (it->second.last_used + kBackdropKeepFrames < frame_) {
            for (SpriteEntry& e : it->second.strips) free_entry(e);
            it = backdrops_.erase(it);
        } else {
            ++it;
        }
    }
    if (texts_.size() <= kTextCacheSoftLimit) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.last_used + kTextKeepFrames < frame_) {
            if (it->second.block.texture) SDL_DestroyTexture(it->second.block.texture);
            if (it->second.pixels.surface) SDL_FreeSurface(it->second.pixels.surface);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::set_clip(const Rect* px) {
    has_clip_ = px != nullptr;
    if (!px) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    clip_ = *px;
    const int x0 = static_cast<int>(std::floor(px->x)), y0 = static_cast<int>(std::floor(px->y));
    const int x1 = static_cast<int>(std::ceil(px->x + px->w)), y1 = static_cast<int>(std::ceil(px->y + px->h));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(renderer_, &r);
}

void Renderer::fill_quad(const Vec2 corners[4], Color c) {
    if (c.a <= 0) return;
    settle_clear();
    mark_drawn(corners);
    const SDL_Color col = to_sdl(c);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, col, {0, 0}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void Renderer::fill_rect(const Rect& px, Color c) {
    if (c.a <= 0 || px.w <= 0 || px.h <= 0) return;
    settle_clear();
    mark_drawn(px.x, px.y, px.x + px.w, px.y + px.h);
    const SDL_Color col = to_sdl(c);
    SDL_SetRenderDrawColor(renderer_, col.r, col.g, col.b, col.a);
    const SDL_FRect r{px.x, px.y, px.w, px.h};
    SDL_RenderFillRectF(renderer_, &r);
}

Renderer::SpriteFile* Renderer::sprite_file(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second.ok ? &it->second : nullptr;
    SpriteFile f;
    if (auto bytes = app_.assets().read(path)) {
        f.bytes = std::move(*bytes);
        if (auto vs = svg_view_size(f.bytes)) {
            f.view_size = *vs;
            f.ok = true;
        }
    }
    if (!f.ok) {
        // Once per path and run: a missing picture must not flood the log every frame.
        if (app_.service<MissingSprites>().told.insert(path).second) log_warn("missing sprite " + path);
    }
    auto& slot = files_[path] = std::move(f);
    return slot.ok ? &slot : nullptr;
}

std::optional<Vec2> Renderer::sprite_view_size(const std::string& path) {
    if (path.empty()) return std::nullopt;
    if (SpriteFile* f = sprite_file(path)) return f->view_size;
    return std::nullopt;
}

Renderer::SpriteEntry* Renderer::sprite_texture(const std::string& path, Vec2 px_size) {
    SpriteFile* f = sprite_file(path);
    if (!f) return nullptr;
    // Rasterise at a bucket of the larger side; the other side keeps the picture's aspect.
    const float aspect = f->view_size.x / f->view_size.y;
    const float want = std::max(std::abs(px_size.x), std::abs(px_size.y) * aspect);
    const int bw = sprite_size_bucket(want);
    const std::string key = path + '\x1f' + std::to_string(bw);
    auto it = sprites_.find(key);
    if (it != sprites_.end()) {
        it->second.last_used = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    const int w = bw, h = std::max(1, static_cast<int>(std::lround(bw / aspect)));
    SpriteEntry e = rasterise(f->bytes, w, h, path);
    if (!e.texture) f->ok = false;  // never try again this run
    auto& slot = sprites_[key] = e;
    return slot.texture ? &slot : nullptr;
}

const PictureCache* Renderer::kept_pictures(int w, int h) {
    // Smaller ones rasterise faster than their file is found and read.
    return static_cast<long>(w) * h >= PictureCache::kMinPixels ? &app_.service<KeptPictures>().cache : nullptr;
}

Renderer::SpriteEntry Renderer::rasterise(const std::string& svg, int w, int h, const std::string& path) {
    // A large picture's pixels from an earlier run, when kept; else rasterised and kept.
    const PictureCache* kept = kept_pictures(w, h);
    SDL_Surface* s = kept ? kept->load(svg, w, h) : nullptr;
    if (!s) {
        s = rasterise_svg(svg, w, h);
        if (s && kept) kept->store(svg, w, h, *s);
    }
    return entry_for(s, w, h, path);
}

Renderer::SpriteEntry Renderer::entry_for(SDL_Surface* s, int w, int h, const std::string& path) {
    ++rasterised_;
    rasterised_pixels_ += static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    SpriteEntry e;
    e.last_used = frame_;
    if (s) {
        e.texture = SDL_CreateTextureFromSurface(renderer_, s);
        if (keeps_pixels() && e.texture) {
            e.pixels.surface = s;
            opaque_bounds(s, e.pixels.lo, e.pixels.hi);
            e.pixels.opaque = all_opaque(s);
        } else {
            SDL_FreeSurface(s);
        }
    }
    if (e.texture) {
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    } else {
        log_warn("cannot rasterise sprite " + path + ": " + SDL_GetError());
    }
    return e;
}

bool Renderer::is_backdrop_size(Vec2 px) const {
    return px.x > static_cast<float>(width()) + 0.5f || px.y > static_cast<float>(height()) + 0.5f;
}

Renderer::Backdrop* Renderer::backdrop(const std::string& path, Vec2 px_size) {
    SpriteFile* f = sprite_file(path);
    if (!f) return nullptr;
    const float scale = std::max(std::abs(px_size.x) / f->view_size.x, std::abs(px_size.y) / f->view_size.y);
    const int w = static_cast<int>(std::ceil(f->view_size.x * scale - 1e-3f));
    const int h = static_cast<int>(std::ceil(f->view_size.y * scale - 1e-3f));
    // Beyond this a strip would be huge: such a zoom goes through the capped path.
    if (w < 1 || h < 1 || h > 4096 || w > 32768) return nullptr;
    auto it = backdrops_.find(path);
    if (it != backdrops_.end()) {
        Backdrop& b = it->second;
        if (std::abs(b.scale - scale) <= kBackdropRescale * b.scale) {
            b.last_used = frame_;
            return &b;
        }
        for (SpriteEntry& e : b.strips) free_entry(e);
        backdrops_.erase(it);
    }
    Backdrop& b = backdrops_[path];
    b.scale = scale;
    b.width = w;
    b.height = h;
    const int n = (w + kBackdropStrip - 1) / kBackdropStrip;
    b.strips.resize(static_cast<std::size_t>(n));
    b.made.assign(static_cast<std::size_t>(n), false);
    b.last_used = frame_;
    return &b;
}

std::string Renderer::strip_svg(const std::string& path, const Backdrop& b, int i, int* w) {
    const SpriteFile* f = sprite_file(path);
    const int x0 = i * kBackdropStrip;
    *w = std::min(kBackdropStrip, b.width - x0);
    return f ? svg_window(f->bytes, {static_cast<float>(x0) / b.scale, 0},
                          {static_cast<float>(*w) / b.scale, static_cast<float>(b.height) / b.scale})
             : std::string();
}

Renderer::SpriteEntry& Renderer::backdrop_strip(const std::string& path, Backdrop& b, int i) {
    SpriteEntry& e = b.strips[static_cast<std::size_t>(i)];
    if (b.made[static_cast<std::size_t>(i)]) return e;
    b.made[static_cast<std::size_t>(i)] = true;
    int w = 0;
    const std::string window = strip_svg(path, b, i, &w);
    if (!window.empty()) e = rasterise(window, w, b.height, path);
    return e;
}

void Renderer::make_strips(const std::string& path, Backdrop& b, const std::vector<int>& todo) {
#ifdef __EMSCRIPTEN__
    // No threads in the browser: each strip is made as it is drawn.
    (void)path, (void)b, (void)todo;
#else
    if (todo.size() < 2) return;
    struct Job {
        int i = 0, w = 0;
        std::string svg;
        SDL_Surface* pixels = nullptr;
        std::future<SDL_Surface*> made;
    };
    std::vector<Job> jobs(todo.size());
    for (std::size_t k = 0; k < todo.size(); ++k) {
        jobs[k].i = todo[k];
        jobs[k].svg = strip_svg(path, b, todo[k], &jobs[k].w);
    }
    // Kept pixels are read here; the strips without are rasterised side by side.
    for (Job& j : jobs) {
        if (j.svg.empty()) continue;
        if (const PictureCache* kept = kept_pictures(j.w, b.height)) j.pixels = kept->load(j.svg, j.w, b.height);
        if (!j.pixels) j.made = std::async(std::launch::async, rasterise_svg, std::cref(j.svg), j.w, b.height);
    }
    for (Job& j : jobs) {
        if (j.svg.empty()) continue;
        if (j.made.valid()) {
            j.pixels = j.made.get();
            if (const PictureCache* kept = kept_pictures(j.w, b.height); kept && j.pixels)
                kept->store(j.svg, j.w, b.height, *j.pixels);
        }
        b.made[static_cast<std::size_t>(j.i)] = true;
        b.strips[static_cast<std::size_t>(j.i)] = entry_for(j.pixels, j.w, b.height, path);
    }
#endif
}

int Renderer::prepare_steps(const std::string& path, Vec2 px_size) {
    if (path.empty() || !sprite_file(path)) return 0;
    if (is_backdrop_size(px_size))
        if (Backdrop* b = backdrop(path, px_size)) return static_cast<int>(b->strips.size());
    return 1;
}

std::size_t Renderer::prepare_step(const std::string& path, Vec2 px_size, int step) {
    if (path.empty() || !sprite_file(path)) return 0;
    const std::size_t before = rasterised_pixels_;
    Backdrop* b = is_backdrop_size(px_size) ? backdrop(path, px_size) : nullptr;
    if (b && step >= 0 && step < static_cast<int>(b->strips.size())) backdrop_strip(path, *b, step);
    else if (!b && step == 0) sprite_texture(path, px_size);
    return rasterised_pixels_ - before;
}

void Renderer::draw_backdrop(const std::string& path, Backdrop& b, const Vec2 q[4], Vec2 uv0, Vec2 uv1, Color c) {
    const bool flipped = uv0.x == 1;
    const float x0 = q[0].x, x1 = q[1].x, y0 = q[0].y, y1 = q[3].y;
    b.last_used = frame_;
    Rect view{0, 0, static_cast<float>(width()), static_cast<float>(height())};
    if (const Rect* cl = clip()) view = *cl;
    // Only the strips inside the view are rasterised and drawn.
    struct Piece {
        SpriteEntry* e;
        Vec2 q[4];
        Vec2 uv0, uv1;
    };
    std::vector<Piece> pieces;
    bool opaque = true;
    // Screen pixels per texel; within a fraction of a pixel over the whole picture it is one, so
    // every strip goes straight onto the screen, texel for pixel.
    auto per_texel = [](float span, int texels) {
        const float k = span / static_cast<float>(texels);
        return std::abs(k - 1) * static_cast<float>(texels) < 0.75f ? 1.0f : k;
    };
    const float kx = per_texel(x1 - x0, b.width), ky = per_texel(y1 - y0, b.height);
    const float bottom = y0 + ky * static_cast<float>(b.height);
    std::vector<int> in_view, missing;
    for (int i = 0; i < static_cast<int>(b.strips.size()); ++i) {
        // The strip's texels [a, e) from the picture's left edge.
        const int a = i * kBackdropStrip, e_ = std::min(b.width, a + kBackdropStrip);
        const float left = x0 + kx * static_cast<float>(flipped ? b.width - e_ : a);
        const float right = x0 + kx * static_cast<float>(flipped ? b.width - a : e_);
        if (right <= view.x || left >= view.x + view.w || bottom <= view.y || y0 >= view.y + view.h) continue;
        in_view.push_back(i);
        if (!b.made[static_cast<std::size_t>(i)]) missing.push_back(i);
        pieces.push_back({nullptr, {{left, y0}, {right, y0}, {right, bottom}, {left, bottom}}, {flipped ? 1.0f : 0.0f, 0},
                          {flipped ? 0.0f : 1.0f, 1}});
    }
    make_strips(path, b, missing);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        SpriteEntry& e = backdrop_strip(path, b, in_view[k]);
        if (!e.texture) return;
        opaque = opaque && e.pixels.opaque;
        pieces[k].e = &e;
    }
    // An opaque picture over the whole target leaves nothing of the clear to see.
    const bool covers = !clip() && x0 <= 0 && y0 <= 0 && x0 + kx * static_cast<float>(b.width) >= static_cast<float>(width()) &&
                        bottom >= static_cast<float>(height()) && opaque && keeps_pixels();
    if (!covers || c.r < 1 || c.g < 1 || c.b < 1 || c.a < 1 || drawn_before_underlay_) {
        settle_clear();
        mark_drawn(q);
        for (Piece& p : pieces) blit_quad(p.e->texture, p.e->pixels, p.q, p.uv0, p.uv1, c);
        return;
    }
    clear_pending_ = false;
    const Underlay now{path, b.scale, {x0, y0}, c, true};
    underlay_now_ = now;
    drawn_before_underlay_ = true;  // a second one is drawn as any picture
    if (!(underlay_last_ == now)) {
        for (Piece& p : pieces) blit_quad(p.e->texture, p.e->pixels, p.q, p.uv0, p.uv1, c);
        return;
    }
    // The same picture at the same place as last frame: the target still shows it except where
    // the last frame drew over it.
    for (const Rect& r : drawn_last_) {
        set_clip(&r);
        for (Piece& p : pieces)
            if (p.q[1].x > r.x && p.q[0].x < r.x + r.w) blit_quad(p.e->texture, p.e->pixels, p.q, p.uv0, p.uv1, c);
    }
    set_clip(nullptr);
}

bool Renderer::draw_sprite(const std::string& path, const Vec2 corners[4], Vec2 uv0, Vec2 uv1, Color c, Vec2 px_size) {
    if (path.empty() || c.a <= 0) return false;
    if (upright(corners, uv0, uv1) && is_backdrop_size(px_size)) {
        if (Backdrop* b = backdrop(path, px_size)) {
            draw_backdrop(path, *b, corners, uv0, uv1, c);
            return true;
        }
    }
    settle_clear();
    SpriteEntry* e = sprite_texture(path, px_size);
    if (!e) return false;
    mark_drawn(corners);
    blit_quad(e->texture, e->pixels, corners, uv0, uv1, c);
    return true;
}

void Renderer::blit_quad(SDL_Texture* tex, const Pixels&, const Vec2 corners[4], Vec2 uv0, Vec2 uv1, Color c) {
    const SDL_Color col = to_sdl(c);
    const SDL_FPoint uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, col, uv[i]};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

TTF_Font* Renderer::font(int px, bool bold) {
    if (!ttf_ok_) return nullptr;
    const int key = px * 2 + (bold ? 1 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    const std::string file = bold ? kFontBold : kFontRegular;
    std::string path = app_.assets().path_of("fonts/" + file);
    if (!app_.assets().exists("fonts/" + file)) path = kSystemFonts + file;
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f) {
        static bool told = false;
        if (!told) log_error(std::string("cannot open the font: ") + TTF_GetError());
        told = true;
    }
    fonts_[key] = f;
    return f;
}

Renderer::TextEntry* Renderer::text_entry(const std::string& text, int px, bool bold, int wrap_px, int align) {
    std::string key = text;
    key += '\x1f';
    key += std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrap_px) + "a" + std::to_string(align);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.last_used = frame_;
        return it->second.block.texture ? &it->second : nullptr;
    }
    TextEntry e;
    e.last_used = frame_;
    if (TTF_Font* f = font(px, bold)) {
        TTF_SetFontWrappedAlign(f, align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(std::max(0, wrap_px)));
        if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
            SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(s);
            s = conv;
        }
        if (s) {
            e.block.texture = SDL_CreateTextureFromSurface(renderer_, s);
            e.block.width = s->w;
            e.block.height = s->h;
            if (e.block.texture) SDL_SetTextureBlendMode(e.block.texture, SDL_BLENDMODE_BLEND);
            if (keeps_pixels() && e.block.texture) {
                e.pixels.surface = s;
                opaque_bounds(s, e.pixels.lo, e.pixels.hi);
            } else {
                SDL_FreeSurface(s);
            }
        }
    }
    auto& slot = texts_[key] = e;
    return slot.block.texture ? &slot : nullptr;
}

const TextBlock* Renderer::text_block(const std::string& text, int px, bool bold, int wrap_px, int align) {
    const TextEntry* e = text_entry(text, px, bold, wrap_px, align);
    return e ? &e->block : nullptr;
}

int Renderer::fitted_size(const std::string& text, const Rect& px, const TextStyle& style) {
    int size = std::max(1, static_cast<int>(std::lround(style.size_px)));
    if (!style.shrink_to_fit) return size;
    const int wrap = style.wrap ? static_cast<int>(px.w) : 0;
    // Shrink by about a tenth at a time until the block fits the rectangle.
    while (size > 6) {
        const TextBlock* b = text_block(text, size, style.bold, wrap, style.align);
        if (!b || (b->width <= px.w + 0.5f && b->height <= px.h + 0.5f)) break;
        size = std::max(6, static_cast<int>(size * 0.9f));
    }
    return size;
}

Vec2 Renderer::measure_text(const std::string& text, const Rect& px, const TextStyle& style) {
    if (text.empty()) return {};
    const int size = fitted_size(text, px, style);
    const TextBlock* b = text_block(text, size, style.bold, style.wrap ? static_cast<int>(px.w) : 0, style.align);
    return b ? Vec2{static_cast<float>(b->width), static_cast<float>(b->height)} : Vec2{};
}

void Renderer::draw_text(const std::string& text, const Rect& px, const TextStyle& style) {
    if (text.empty() || style.color.a <= 0 || px.w < 1 || px.h < 1) return;
    settle_clear();
    const int size = fitted_size(text, px, style);
    const int wrap = style.wrap ? std::max(1, static_cast<int>(px.w)) : 0;
    const TextEntry* e = text_entry(text, size, style.bold, wrap, style.align);
    if (!e) return;
    const TextBlock* b = &e->block;
    float x = px.x;
    if (style.align == 1) x = px.x + (px.w - b->width) * 0.5f;
    else if (style.align == 2) x = px.x + px.w - b->width;
    const float y = px.y + (px.h - b->height) * 0.5f;
    const float left = std::round(x), top = std::round(y), w = static_cast<float>(b->width),
                h = static_cast<float>(b->height);
    mark_drawn(left, top, left + w, top + h);
    if (e->pixels.surface) {
        // Backends that keep pixels draw the text themselves, like any picture at its own size.
        const Vec2 q[4] = {{left, top}, {left + w, top}, {left + w, top + h}, {left, top + h}};
        blit_quad(b->texture, e->pixels, q, {0, 0}, {1, 1}, style.color);
        return;
    }
    const SDL_Color c = to_sdl(style.color);
    SDL_SetTextureColorMod(b->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(b->texture, c.a);
    const SDL_FRect dst{left, top, w, h};
    SDL_RenderCopyF(renderer_, b->texture, nullptr, &dst);
}

// --- backends ---

namespace {

std::vector<std::uint32_t> read_back(SDL_Renderer* r, int w, int h) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    if (w > 0 && h > 0) SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4);
    return px;
}

bool save_pixels(const std::vector<std::uint32_t>& px, int w, int h, const std::string& path, std::string* error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(px.data()), w, h, 32, w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        if (error) *error = std::string("cannot save the screenshot: ") + SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok && error) *error = "cannot write the screenshot " + path + ": " + IMG_GetError();
    return ok;
}

// --- the software span filler ---

struct Texels {
    const std::uint32_t* px;
    int pitch;  // in pixels
    int w, h;
    std::uint32_t at(int x, int y) const { return px[static_cast<std::ptrdiff_t>(y) * pitch + x]; }
    std::uint32_t clamped(std::int64_t fu, std::int64_t fv) const {
        return at(std::clamp(static_cast<int>(fu >> 16), 0, w - 1), std::clamp(static_cast<int>(fv >> 16), 0, h - 1));
    }
    bool inside(std::int64_t fu, std::int64_t fv) const {
        const std::int64_t x = fu >> 16, y = fv >> 16;
        return x >= 0 && x < w && y >= 0 && y < h;
    }
};

struct Tint {
    std::uint32_t r, g, b, a;
};

// Texture position of the next pixel and its step, 16.16 fixed point.
struct Span {
    std::int64_t fu, fv, dfu, dfv;
};

// One texel, tinted, over one opaque target pixel (straight alpha). Without a branch on alpha:
// a = 0 gives back d and a = 255 gives the texel, exactly.
template <bool Tinted>
inline std::uint32_t blend1(std::uint32_t sv, std::uint32_t d, const Tint& c) {
    std::uint32_t a = sv >> 24, r = (sv >> 16) & 255, g = (sv >> 8) & 255, b = sv & 255;
    if (Tinted) a = div255(a * c.a), r = div255(r * c.r), g = div255(g * c.g), b = div255(b * c.b);
    const std::uint32_t ia = 255 - a;
    return 0xFF000000u | (div255(r * a + ((d >> 16) & 255) * ia) << 16) | (div255(g * a + ((d >> 8) & 255) * ia) << 8) |
           div255(b * a + (d & 255) * ia);
}

// std::ceil and std::floor of x first held to [lo - 1, hi + 1] (whole numbers): the same
// bounds as the library's, without its call on targets that have no rounding instruction.
inline float ceil_in(float x, float lo, float hi) {
    x = std::clamp(x, lo - 1, hi + 1);
    const float i = static_cast<float>(static_cast<int>(x));
    return i + static_cast<float>(i < x);  // no branch: the fraction is anyone's guess
}
inline float floor_in(float x, float lo, float hi) {
    x = std::clamp(x, lo - 1, hi + 1);
    const float i = static_cast<float>(static_cast<int>(x));
    return i - static_cast<float>(i > x);
}

#if defined(__SSE2__)
// x / 255 rounded, per 16-bit lane, for x up to 255 * 255 (the same rounding as div255).
inline __m128i div255x8(__m128i x) { return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257)); }

// Two pixels widened to 16-bit lanes blended over two target pixels.
template <bool Tinted>
inline __m128i blend2(__m128i s, __m128i d, __m128i tint) {
    if (Tinted) s = div255x8(_mm_mullo_epi16(s, tint));
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return div255x8(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}

// Four texels over four target pixels. Groups that are all clear are left alone and, untinted,
// groups that are all opaque are copied: most of a sprite is one or the other.
template <bool Tinted>
inline void blend4(__m128i s, std::uint32_t* dst, __m128i tint) {
    const __m128i alpha = _mm_srli_epi32(s, 24);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) return;
    if (!Tinted && _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), s);
        return;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    const __m128i lo = blend2<Tinted>(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), tint);
    const __m128i hi = blend2<Tinted>(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), tint);
    const __m128i out = _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
}

inline __m128i tint_lanes(const Tint& c) {
    const auto r = static_cast<short>(c.r), g = static_cast<short>(c.g), b = static_cast<short>(c.b),
               a = static_cast<short>(c.a);
    return _mm_set_epi16(a, r, g, b, a, r, g, b);
}
#endif

// n texels in a row over n target pixels.
template <bool Tinted>
void blend_row(std::uint32_t* dst, const std::uint32_t* src, int n, const Tint& c) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i tint = tint_lanes(c);
    for (; i + 4 <= n; i += 4)
        blend4<Tinted>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), dst + i, tint);
#endif
    for (; i < n; ++i)
        if (src[i] >> 24) dst[i] = blend1<Tinted>(src[i], dst[i], c);
}

// Fills n target pixels from the texture along the span. Only the ends of a span can sample
// outside the texture (the edges are found with a little slack), so only they are clamped.
template <bool Tinted>
void fill_span(std::uint32_t* dst, int n, Span sp, const Texels& tex, const Tint& c) {
    int i = 0;
    for (; i < n && !tex.inside(sp.fu, sp.fv); ++i, sp.fu += sp.dfu, sp.fv += sp.dfv)
        dst[i] = blend1<Tinted>(tex.clamped(sp.fu, sp.fv), dst[i], c);
    int end = n;
    while (end > i && !tex.inside(sp.fu + sp.dfu * (end - 1 - i), sp.fv + sp.dfv * (end - 1 - i))) --end;
    for (int k = end; k < n; ++k)
        dst[k] = blend1<Tinted>(tex.clamped(sp.fu + sp.dfu * (k - i), sp.fv + sp.dfv * (k - i)), dst[k], c);
    // Between the ends every sample lies inside: both coordinates are linear along the span. There
    // they are below 2^32, so 32-bit unsigned sums (which wrap the same) give them exactly.
    const std::uint32_t* px = tex.px;
    const auto pitch = static_cast<std::uint32_t>(tex.pitch);
    auto u = static_cast<std::uint32_t>(sp.fu), v = static_cast<std::uint32_t>(sp.fv);
    const auto du = static_cast<std::uint32_t>(sp.dfu), dv = static_cast<std::uint32_t>(sp.dfv);
    auto texel = [&]() {
        const std::uint32_t t = px[(v >> 16) * pitch + (u >> 16)];
        u += du, v += dv;
        return t;
    };
#if defined(__SSE2__)
    const __m128i tint = tint_lanes(c);
    for (; i + 4 <= end; i += 4) {
        const std::uint32_t t0 = texel(), t1 = texel(), t2 = texel(), t3 = texel();
        blend4<Tinted>(_mm_set_epi32(static_cast<int>(t3), static_cast<int>(t2), static_cast<int>(t1),
                                     static_cast<int>(t0)),
                       dst + i, tint);
    }
#endif
    for (; i < end; ++i) {
        const std::uint32_t sv = texel();
        if (sv >> 24) dst[i] = blend1<Tinted>(sv, dst[i], c);
    }
}

class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer(App& app, SDL_Surface* surface, SDL_Renderer* r) : Renderer(app, r), surface_(surface) {}
    bool keeps_pixels() const override { return true; }
    // SDL clears a surface with streaming stores, which leave it out of the cache just before
    // every sprite reads it back to blend; plain stores keep the frame warm.
    void clear_target(Color clear) override {
        SDL_RenderFlush(sdl());  // nothing queued may land on the new frame
        const SDL_Color c = to_sdl(clear);
        const std::uint32_t v = 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
        auto* p = static_cast<std::uint8_t*>(surface_->pixels);
        for (int y = 0; y < surface_->h; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(p + static_cast<std::size_t>(y) * surface_->pitch);
            std::fill(row, row + surface_->w, v);
        }
    }
    void blit_quad(SDL_Texture* tex, const Pixels& px, const Vec2 q[4], Vec2 uv0, Vec2 uv1, Color c) override;
    ~SoftwareRenderer() override {
        destroy_renderer();  // before the surface it draws into
        SDL_FreeSurface(surface_);
    }
    bool save_png(const std::string& path, std::string* error) override {
        return save_pixels(pixels(), surface_->w, surface_->h, path, error);
    }
    std::vector<std::uint32_t> pixels() override {
        settle_clear();
        return read_back(sdl(), surface_->w, surface_->h);
    }

private:
    SDL_Surface* surface_;
};

class WindowRenderer : public Renderer {
public:
    WindowRenderer(App& app, SDL_Renderer* r) : Renderer(app, r) {}
    void end_frame() override {
        Renderer::end_frame();
        SDL_RenderPresent(sdl());
    }
    // Only valid between drawing and end_frame: afterwards the back buffer is undefined.
    bool save_png(const std::string& path, std::string* error) override {
        return save_pixels(pixels(), width(), height(), path, error);
    }
    std::vector<std::uint32_t> pixels() override {
        settle_clear();
        return read_back(sdl(), width(), height());
    }
};

}  // namespace

// Fills the parallelogram q0 q1 q2 q3 with the texture, nearest sample at pixel centres,
// tinted by c and blended over the surface (straight alpha). Row by row, only the span that
// the parallelogram covers is visited.
void SoftwareRenderer::blit_quad(SDL_Texture* tex, const Pixels& px, const Vec2 q[4], Vec2 uv0, Vec2 uv1, Color c) {
    SDL_Surface* src = px.surface;
    if (!src) return Renderer::blit_quad(tex, px, q, uv0, uv1, c);
    SDL_RenderFlush(sdl());  // what SDL has queued lies below this quad
    const Vec2 e1 = q[1] - q[0], e2 = q[3] - q[0];
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::abs(det) < 1e-6f) return;
    // Screen -> (s, t) in [0,1]^2 along the two edges.
    const float isx = e2.y / det, isy = -e2.x / det, itx = -e1.y / det, ity = e1.x / det;
    float minx = q[0].x, maxx = q[0].x, miny = q[0].y, maxy = q[0].y;
    for (int i = 1; i < 4; ++i) {
        minx = std::min(minx, q[i].x), maxx = std::max(maxx, q[i].x);
        miny = std::min(miny, q[i].y), maxy = std::max(maxy, q[i].y);
    }
    int cx0 = 0, cy0 = 0, cx1 = surface_->w, cy1 = surface_->h;
    if (const Rect* cl = clip()) {
        cx0 = std::max(cx0, static_cast<int>(std::floor(cl->x)));
        cy0 = std::max(cy0, static_cast<int>(std::floor(cl->y)));
        cx1 = std::min(cx1, static_cast<int>(std::ceil(cl->x + cl->w)));
        cy1 = std::min(cy1, static_cast<int>(std::ceil(cl->y + cl->h)));
    }
    const int y0 = std::max(cy0, static_cast<int>(std::floor(miny))), y1 = std::min(cy1, static_cast<int>(std::ceil(maxy)));
    const int bx0 = std::max(cx0, static_cast<int>(std::floor(minx))), bx1 = std::min(cx1, static_cast<int>(std::ceil(maxx)));
    if (y0 >= y1 || bx0 >= bx1 || px.lo[0] > px.hi[0]) return;
    const int tw = src->w, th = src->h;
    const SDL_Color col = to_sdl(c);
    const std::uint32_t ca = col.a, cr = col.r, cg = col.g, cb = col.b;
    const Tint tint{cr, cg, cb, ca};
    const bool plain = cr == 255 && cg == 255 && cb == 255 && ca == 255;
    // The whole picture upright at its own size (text, backdrop strips): a texel a pixel, so rows
    // of texels go straight onto rows of pixels. The pixel centre x + 0.5 samples texel
    // floor(x + 0.5 - q0.x), as the general path below does.
    const float ftw = static_cast<float>(tw), fth = static_cast<float>(th);
    if (uv0.x == 0 && uv0.y == 0 && uv1.x == 1 && uv1.y == 1 && std::abs(q[0].x) < 1e6f && std::abs(q[0].y) < 1e6f &&
        q[1].x == q[0].x + ftw && q[1].y == q[0].y && q[2].x == q[1].x && q[2].y == q[0].y + fth && q[3].x == q[0].x &&
        q[3].y == q[2].y) {
        const int ox = static_cast<int>(std::ceil(q[0].x - 0.5f)), oy = static_cast<int>(std::ceil(q[0].y - 0.5f));
        const int xa = std::max(bx0, ox), xb = std::min(bx1, ox + tw);
        for (int y = std::max(y0, oy); y < std::min(y1, oy + th) && xa < xb; ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface_->pixels) +
                                                         static_cast<std::size_t>(y) * surface_->pitch);
            const auto* texels = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(src->pixels) +
                                                                        static_cast<std::size_t>(y - oy) * src->pitch);
            if (plain && px.opaque) std::memcpy(row + xa, texels + (xa - ox), sizeof(std::uint32_t) * (xb - xa));
            else if (plain) blend_row<false>(row + xa, texels + (xa - ox), xb - xa, tint);
            else blend_row<true>(row + xa, texels + (xa - ox), xb - xa, tint);
        }
        return;
    }
    const float du = (uv1.x - uv0.x) * tw, dv = (uv1.y - uv0.y) * th;
    const float u0 = uv0.x * tw, v0 = uv0.y * th;
    const Texels texels{static_cast<const std::uint32_t*>(src->pixels), src->pitch / 4, tw, th};
    auto* dp = static_cast<std::uint8_t*>(surface_->pixels);
    const float xo = q[0].x - 0.5f, yo = q[0].y - 0.5f;
    const float fx0 = static_cast<float>(bx0), fx1 = static_cast<float>(bx1);
    // The octagon around the texels that are not clear, with a texel to spare: every pixel
    // outside it would read a clear texel and leave the target as it was. Each side bounds
    // u, v, u + v or u - v, all linear on the screen; per row it gives x >= a + m * py, x < b + m * py.
    struct Cut {
        float a, b, m;
    };
    Cut cuts[4];
    int ncuts = 0;
    int ry0 = y0, ry1 = y1;
    {
        const float f0[4] = {u0, v0, u0 + v0, u0 - v0};
        const float fx[4] = {du * isx, dv * itx, du * isx + dv * itx, du * isx - dv * itx};
        const float fy[4] = {du * isy, dv * ity, du * isy + dv * ity, du * isy - dv * ity};
        for (int i = 0; i < 4; ++i) {
            const float lo = px.lo[i] - 1 - f0[i], hi = px.hi[i] + 1 - f0[i];
            if (std::abs(fx[i]) < 1e-12f) {
                // The same on the whole row: it only narrows the rows.
                if (std::abs(fy[i]) < 1e-12f) {
                    if (lo > 0 || hi < 0) return;
                    continue;
                }
                float ya = lo / fy[i] + yo, yb = hi / fy[i] + yo;
                if (ya > yb) std::swap(ya, yb);
                ry0 = std::max(ry0, static_cast<int>(std::clamp(std::floor(ya), -1e6f, 1e6f)));
                ry1 = std::min(ry1, static_cast<int>(std::clamp(std::ceil(yb), -1e6f, 1e6f)) + 1);
                continue;
            }
            Cut& k = cuts[ncuts++];
            k.a = lo / fx[i] + xo, k.b = hi / fx[i] + xo, k.m = -fy[i] / fx[i];
            if (k.a > k.b) std::swap(k.a, k.b);
        }
        // Rows are also held to the octagon's box.
        if (std::abs(du) > 1e-6f && std::abs(dv) > 1e-6f) {
            float ymin = 1e30f, ymax = -1e30f;
            for (int i = 0; i < 4; ++i) {
                const float su = ((i & 1 ? px.hi[0] + 1 : px.lo[0] - 1) - u0) / du;
                const float tv = ((i & 2 ? px.hi[1] + 1 : px.lo[1] - 1) - v0) / dv;
                const float yy = q[0].y + su * e1.y + tv * e2.y;
                ymin = std::min(ymin, yy), ymax = std::max(ymax, yy);
            }
            ry0 = std::max(ry0, static_cast<int>(std::clamp(std::floor(ymin - 1), -1e6f, 1e6f)));
            ry1 = std::min(ry1, static_cast<int>(std::clamp(std::ceil(ymax + 1), -1e6f, 1e6f)));
        }
    }
    const float a0 = fx0 - 1, b0 = fx1 + 1;  // spans outside the target's box are cut there anyway
    const bool sflat = std::abs(isx) < 1e-12f, tflat = std::abs(itx) < 1e-12f;
    for (int y = ry0; y < ry1; ++y) {
        const float py = y + 0.5f - q[0].y;
        // s(x) = s_row + isx * (x + 0.5 - q0.x); find x where both s and t lie in [0, 1].
        const float srow = isy * py, trow = ity * py;
        // x where s and t reach 0 and 1; four independent divisions the compiler can do as one.
        const float num[4] = {0 - srow, 1 - srow, 0 - trow, 1 - trow};
        const float den[4] = {sflat ? 1 : isx, sflat ? 1 : isx, tflat ? 1 : itx, tflat ? 1 : itx};
        float at[4];
        for (int i = 0; i < 4; ++i) at[i] = num[i] / den[i] + xo;
        float la = a0, lb = b0;
        if (sflat) {
            if (srow < 0 || srow > 1) continue;
        } else {
            la = std::max(la, std::min(at[0], at[1]) - 1e-4f);
            lb = std::min(lb, std::max(at[0], at[1]) + 1e-4f);
        }
        if (tflat) {
            if (trow < 0 || trow > 1) continue;
        } else {
            la = std::max(la, std::min(at[2], at[3]) - 1e-4f);
            lb = std::min(lb, std::max(at[2], at[3]) + 1e-4f);
        }
        // One rounding for all the bounds: the ceiling of the largest is the largest ceiling.
        const int xa = static_cast<int>(std::max(fx0, ceil_in(la, fx0, fx1)));
        const int xb = static_cast<int>(std::min(fx1, floor_in(lb, fx0, fx1) + 1));
        if (xa >= xb) continue;
        float ca = a0, cb = b0;
        for (int i = 0; i < ncuts; ++i) {
            ca = std::max(ca, cuts[i].a + cuts[i].m * py);
            cb = std::min(cb, cuts[i].b + cuts[i].m * py);
        }
        const int oa = std::max(xa, static_cast<int>(ceil_in(ca, fx0, fx1)));
        const int ob = std::min(xb, static_cast<int>(floor_in(cb, fx0, fx1)) + 1);
        if (oa >= ob) continue;
        auto* row = reinterpret_cast<std::uint32_t*>(dp + static_cast<std::size_t>(y) * surface_->pitch);
        const float px0 = xa + 0.5f - q[0].x;
        const float s = srow + isx * px0, t = trow + itx * px0;
        // Texture position in 16.16 fixed point, stepped per pixel from the start of the whole span,
        // so narrowing it does not move a single sample.
        Span sp;
        sp.dfu = static_cast<std::int64_t>(isx * du * 65536.0f);
        sp.dfv = static_cast<std::int64_t>(itx * dv * 65536.0f);
        sp.fu = static_cast<std::int64_t>((u0 + s * du) * 65536.0f) + sp.dfu * (oa - xa);
        sp.fv = static_cast<std::int64_t>((v0 + t * dv) * 65536.0f) + sp.dfv * (oa - xa);
        if (plain) fill_span<false>(row + oa, ob - oa, sp, texels, tint);
        else fill_span<true>(row + oa, ob - oa, sp, texels, tint);
    }
}

std::unique_ptr<Renderer> make_software_renderer(App& app, int width, int height, std::string* error) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        if (error) *error = std::string("cannot make a picture surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        if (error) *error = std::string("cannot make the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return nullptr;
    }
    return std::make_unique<SoftwareRenderer>(app, s, r);
}

std::unique_ptr<Renderer> make_window_renderer(App& app, SDL_Window* window, std::string* error) {
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, 0);
    if (!r) {
        if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::make_unique<WindowRenderer>(app, r);
}

}  // namespace ew
