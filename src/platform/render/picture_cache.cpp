#include "platform/render/picture_cache.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ew {
namespace fs = std::filesystem;
namespace {

constexpr char kMagic[8] = {'E', 'W', 'P', 'I', 'C', 'T', '0', '1'};
constexpr const char* kSuffix = ".px";

// Every field is written as it lies in memory: the file is read back only by the same build
// kind on the same machine, and a foreign one fails its checks.
struct Header {
    char magic[8];
    std::uint32_t version;
    std::int32_t width, height;  // the size asked for
    std::uint32_t rasteriser;
    std::int32_t pixel_width, pixel_height;  // the size made
    std::uint64_t svg_hash;
    std::uint64_t svg_size;
    std::uint64_t pixel_sum;
};

std::uint64_t hash_bytes(const void* data, std::size_t n) {
    // 64-bit FNV-1a over 8-byte words, then the tail bytes: fast enough for megabytes of pixels.
    std::uint64_t h = 1469598103934665603ull;
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::uint32_t image_version() {
    SDL_version v;
    SDL_IMAGE_VERSION(&v);
    return (static_cast<std::uint32_t>(v.major) << 16) | (static_cast<std::uint32_t>(v.minor) << 8) | v.patch;
}

Header header_for(std::string_view svg, int w, int h) {
    Header hd{};
    std::memcpy(hd.magic, kMagic, sizeof kMagic);
    hd.version = image_version();
    hd.width = w;
    hd.height = h;
    hd.rasteriser = PictureCache::kRasteriserVersion;
    hd.svg_hash = hash_bytes(svg.data(), svg.size());
    hd.svg_size = svg.size();
    return hd;
}

bool same_key(const Header& a, const Header& b) {
    return std::memcmp(a.magic, b.magic, sizeof a.magic) == 0 && a.version == b.version && a.width == b.width &&
           a.height == b.height && a.rasteriser == b.rasteriser && a.svg_hash == b.svg_hash && a.svg_size == b.svg_size;
}

}  // namespace

PictureCache::PictureCache(std::string folder, std::uint64_t max_bytes)
    : folder_(std::move(folder)), max_bytes_(max_bytes) {}

std::string PictureCache::file_name(std::string_view svg, int w, int h) {
    char name[64];
    std::snprintf(name, sizeof name, "%016llx-%dx%d%s",
                  static_cast<unsigned long long>(hash_bytes(svg.data(), svg.size())), w, h, kSuffix);
    return name;
}

SDL_Surface* PictureCache::load(std::string_view svg, int w, int h) const {
    if (folder_.empty() || w < 1 || h < 1) return nullptr;
    const std::string path = folder_ + "/" + file_name(svg, w, h);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return nullptr;
    const Header want = header_for(svg, w, h);
    Header got{};
    SDL_Surface* s = nullptr;
    // The rasteriser rounds the size it is asked for by a pixel at most.
    if (std::fread(&got, sizeof got, 1, f) == 1 && same_key(got, want) && std::abs(got.pixel_width - w) <= 2 &&
        std::abs(got.pixel_height - h) <= 2 && got.pixel_width > 0 && got.pixel_height > 0)
        s = SDL_CreateRGBSurfaceWithFormat(0, got.pixel_width, got.pixel_height, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = s != nullptr;
    const int pw = ok ? s->w : 0, ph = ok ? s->h : 0;
    const std::size_t row = static_cast<std::size_t>(pw) * 4;
    for (int y = 0; ok && y < ph; ++y)
        ok = std::fread(static_cast<char*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch, 1, row, f) == row;
    // Nothing may follow the pixels: a longer file is not the one this key wrote.
    ok = ok && std::fgetc(f) == EOF;
    std::fclose(f);
    if (ok) {
        std::uint64_t sum = 0;
        if (s->pitch == static_cast<int>(row)) {
            sum = hash_bytes(s->pixels, row * static_cast<std::size_t>(ph));
        } else {
            std::vector<char> packed(row * static_cast<std::size_t>(ph));
            for (int y = 0; y < ph; ++y)
                std::memcpy(packed.data() + row * y, static_cast<char*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                            row);
            sum = hash_bytes(packed.data(), packed.size());
        }
        ok = sum == got.pixel_sum;
    }
    // Read now: the oldest-read files go first when the folder is trimmed.
    std::error_code ec;
    if (ok) fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    if (!ok && s) {
        SDL_FreeSurface(s);
        s = nullptr;
    }
    return s;
}

bool PictureCache::store(std::string_view svg, int w, int h, const SDL_Surface& s) const {
    if (folder_.empty() || !s.format || s.format->format != SDL_PIXELFORMAT_ARGB8888 || s.w < 1 || s.h < 1 ||
        std::abs(s.w - w) > 2 || std::abs(s.h - h) > 2)
        return false;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    Header hd = header_for(svg, w, h);
    hd.pixel_width = s.w;
    hd.pixel_height = s.h;
    const std::size_t row = static_cast<std::size_t>(s.w) * 4;
    std::vector<char> packed(row * static_cast<std::size_t>(s.h));
    for (int y = 0; y < s.h; ++y)
        std::memcpy(packed.data() + row * y, static_cast<const char*>(s.pixels) + static_cast<std::size_t>(y) * s.pitch, row);
    hd.pixel_sum = hash_bytes(packed.data(), packed.size());
    // Written beside and renamed over, so a reader never meets half a file under the real name.
    // No sync: a file lost in a crash is only rasterised again.
    const std::string path = folder_ + "/" + file_name(svg, w, h);
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(&hd, sizeof hd, 1, f) == 1 && std::fwrite(packed.data(), 1, packed.size(), f) == packed.size();
    ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(tmp.c_str());
        return false;
    }
    trim(path);
    return true;
}

void PictureCache::trim(const std::string& keep) const {
    struct Entry {
        fs::path path;
        fs::file_time_type time;
        std::uint64_t size;
    };
    std::vector<Entry> entries;
    std::uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != kSuffix) continue;
        const bool newest = it->path() == fs::path(keep);
        std::error_code e2;
        const auto size = it->file_size(e2);
        if (e2) continue;
        const auto time = it->last_write_time(e2);  // last read or written
        if (e2) continue;
        total += size;
        if (!newest) entries.push_back({it->path(), time, size});
    }
    if (total <= max_bytes_) return;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (const Entry& e : entries) {
        if (total <= max_bytes_) break;
        std::error_code e3;
        if (fs::remove(e.path, e3)) total -= e.size;
    }
}

}  // namespace ew
