#include "platform/render/renderer.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/app/app.hpp"
#include "platform/core/files.hpp"
#include "platform/core/log.hpp"

namespace ew {
namespace {

constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr std::size_t kTextCacheSoftLimit = 256;
constexpr std::uint64_t kTextKeepFrames = 120;

// Paths already reported missing in this run (shared by every renderer of the run).
struct MissingSprites : Service {
    explicit MissingSprites(App&) {}
    std::set<std::string> told;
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
    for (auto& [k, e] : texts_)
        if (e.block.texture) SDL_DestroyTexture(e.block.texture);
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
    const SDL_Color c = to_sdl(clear);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderClear(renderer_);
}

void Renderer::end_frame() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    evict();
}

void Renderer::evict() {
    if (texts_.size() <= kTextCacheSoftLimit) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (it->second.last_used + kTextKeepFrames < frame_) {
            if (it->second.block.texture) SDL_DestroyTexture(it->second.block.texture);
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
    const SDL_Color col = to_sdl(c);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, col, {0, 0}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

void Renderer::fill_rect(const Rect& px, Color c) {
    if (c.a <= 0 || px.w <= 0 || px.h <= 0) return;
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
    SDL_RWops* rw = SDL_RWFromConstMem(f->bytes.data(), static_cast<int>(f->bytes.size()));
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Texture* tex = nullptr;
    Pixels pixels;
    if (s) {
        // In the target's own pixel format, so the software blitters need no conversion.
        if (SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_FreeSurface(s);
            s = conv;
        }
        tex = SDL_CreateTextureFromSurface(renderer_, s);
        if (keeps_pixels() && tex) pixels.surface = s;
        else SDL_FreeSurface(s);
    }
    if (tex) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    } else {
        log_warn("cannot rasterise sprite " + path + ": " + SDL_GetError());
        f->ok = false;  // never try again this run
    }
    auto& slot = sprites_[key] = {tex, pixels, frame_};
    return tex ? &slot : nullptr;
}

bool Renderer::draw_sprite(const std::string& path, const Vec2 corners[4], Vec2 uv0, Vec2 uv1, Color c, Vec2 px_size) {
    if (path.empty() || c.a <= 0) return false;
    SpriteEntry* e = sprite_texture(path, px_size);
    if (!e) return false;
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
    TTF_Font* f = TTF_OpenFont(bold ? kFontBold : kFontRegular, px);
    if (!f) {
        static bool told = false;
        if (!told) log_error(std::string("cannot open the font: ") + TTF_GetError());
        told = true;
    }
    fonts_[key] = f;
    return f;
}

const TextBlock* Renderer::text_block(const std::string& text, int px, bool bold, int wrap_px, int align) {
    std::string key = text;
    key += '\x1f';
    key += std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrap_px) + "a" + std::to_string(align);
    auto it = texts_.find(key);
    if (it != texts_.end()) {
        it->second.last_used = frame_;
        return it->second.block.texture ? &it->second.block : nullptr;
    }
    TextEntry e;
    e.last_used = frame_;
    if (TTF_Font* f = font(px, bold)) {
        TTF_SetFontWrappedAlign(f, align == 0 ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(std::max(0, wrap_px)));
        if (s) {
            e.block.texture = SDL_CreateTextureFromSurface(renderer_, s);
            e.block.width = s->w;
            e.block.height = s->h;
            SDL_FreeSurface(s);
            if (e.block.texture) SDL_SetTextureBlendMode(e.block.texture, SDL_BLENDMODE_BLEND);
        }
    }
    auto& slot = texts_[key] = e;
    return slot.block.texture ? &slot.block : nullptr;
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
    const int size = fitted_size(text, px, style);
    const int wrap = style.wrap ? std::max(1, static_cast<int>(px.w)) : 0;
    const TextBlock* b = text_block(text, size, style.bold, wrap, style.align);
    if (!b) return;
    float x = px.x;
    if (style.align == 1) x = px.x + (px.w - b->width) * 0.5f;
    else if (style.align == 2) x = px.x + px.w - b->width;
    const float y = px.y + (px.h - b->height) * 0.5f;
    const SDL_Color c = to_sdl(style.color);
    SDL_SetTextureColorMod(b->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(b->texture, c.a);
    const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(b->width), static_cast<float>(b->height)};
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

class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer(App& app, SDL_Surface* surface, SDL_Renderer* r) : Renderer(app, r), surface_(surface) {}
    bool keeps_pixels() const override { return true; }
    void blit_quad(SDL_Texture* tex, const Pixels& px, const Vec2 q[4], Vec2 uv0, Vec2 uv1, Color c) override;
    ~SoftwareRenderer() override {
        destroy_renderer();  // before the surface it draws into
        SDL_FreeSurface(surface_);
    }
    bool save_png(const std::string& path, std::string* error) override {
        return save_pixels(pixels(), surface_->w, surface_->h, path, error);
    }
    std::vector<std::uint32_t> pixels() override { return read_back(sdl(), surface_->w, surface_->h); }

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
    std::vector<std::uint32_t> pixels() override { return read_back(sdl(), width(), height()); }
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
    if (y0 >= y1 || bx0 >= bx1) return;
    const int tw = src->w, th = src->h;
    const float du = (uv1.x - uv0.x) * tw, dv = (uv1.y - uv0.y) * th;
    const float u0 = uv0.x * tw, v0 = uv0.y * th;
    const SDL_Color col = to_sdl(c);
    const std::uint32_t ca = col.a, cr = col.r, cg = col.g, cb = col.b;
    const bool tint = cr != 255 || cg != 255 || cb != 255;
    const auto* sp = static_cast<const std::uint8_t*>(src->pixels);
    auto* dp = static_cast<std::uint8_t*>(surface_->pixels);
    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f - q[0].y;
        // s(x) = s_row + isx * (x + 0.5 - q0.x); find x where both s and t lie in [0, 1].
        const float srow = isy * py, trow = ity * py;
        float lo = static_cast<float>(bx0), hi = static_cast<float>(bx1);
        auto limit = [&](float base, float slope) {
            const float xo = q[0].x - 0.5f;
            if (std::abs(slope) < 1e-12f) {
                if (base < 0 || base > 1) hi = lo - 1;
                return;
            }
            float a = (0 - base) / slope + xo, b = (1 - base) / slope + xo;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::ceil(a - 1e-4f));
            hi = std::min(hi, std::floor(b + 1e-4f) + 1);
        };
        limit(srow, isx);
        limit(trow, itx);
        const int xa = static_cast<int>(lo), xb = static_cast<int>(hi);
        if (xa >= xb) continue;
        auto* row = reinterpret_cast<std::uint32_t*>(dp + static_cast<std::size_t>(y) * surface_->pitch);
        const float px0 = xa + 0.5f - q[0].x;
        const float s = srow + isx * px0, t = trow + itx * px0;
        // Texture position in 16.16 fixed point, stepped per pixel.
        std::int64_t fu = static_cast<std::int64_t>((u0 + s * du) * 65536.0f);
        std::int64_t fv = static_cast<std::int64_t>((v0 + t * dv) * 65536.0f);
        const std::int64_t dfu = static_cast<std::int64_t>(isx * du * 65536.0f);
        const std::int64_t dfv = static_cast<std::int64_t>(itx * dv * 65536.0f);
        // Upright pictures (backgrounds, the interface) read one texture row per screen row.
        const std::uint32_t* fixed_row =
            dfv == 0 ? reinterpret_cast<const std::uint32_t*>(
                           sp + static_cast<std::size_t>(std::clamp(static_cast<int>(fv >> 16), 0, th - 1)) * src->pitch)
                     : nullptr;
        for (int x = xa; x < xb; ++x, fu += dfu, fv += dfv) {
            const int tx = std::clamp(static_cast<int>(fu >> 16), 0, tw - 1);
            const std::uint32_t sv =
                fixed_row ? fixed_row[tx]
                          : reinterpret_cast<const std::uint32_t*>(
                                sp + static_cast<std::size_t>(std::clamp(static_cast<int>(fv >> 16), 0, th - 1)) *
                                         src->pitch)[tx];
            std::uint32_t a = sv >> 24;
            if (a == 0) continue;
            if (ca != 255) a = div255(a * ca);
            std::uint32_t r = (sv >> 16) & 255, g = (sv >> 8) & 255, b = sv & 255;
            if (tint) r = div255(r * cr), g = div255(g * cg), b = div255(b * cb);
            if (a == 255) {
                row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
                continue;
            }
            const std::uint32_t d = row[x], ia = 255 - a;
            row[x] = 0xFF000000u | (div255(r * a + ((d >> 16) & 255) * ia) << 16) |
                     (div255(g * a + ((d >> 8) & 255) * ia) << 8) | div255(b * a + (d & 255) * ia);
        }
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
