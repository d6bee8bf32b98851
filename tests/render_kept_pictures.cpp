// Large pictures rasterised in one run are kept in the data folder and read back by the next, so
// a start does not rasterise its backdrop again. What a run shows never depends on that file: a
// damaged, short or foreign one is ignored and made anew.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/render/picture_cache.hpp"
#include "platform/render/renderer.hpp"
#include "support/support.hpp"

namespace {

using namespace ew;
using testing_support::TempDir;
using testing_support::TestApp;
namespace fs = std::filesystem;

constexpr const char* kPicture = "sprites/ui/arrow_down.svg";  // 120 x 120 units
constexpr int kSide = 200;

// One frame of the picture drawn over a 200 x 200 software target, as the next run on the
// folder `data` would show it.
std::vector<std::uint32_t> drawn_in_a_run(const std::string& data) {
    AppOptions options;
    options.data_dir = data;
    TestApp app(options);
    std::string err;
    auto r = make_software_renderer(*app, kSide, kSide, &err);
    EXPECT_TRUE(r) << err;
    if (!r) return {};
    r->begin_frame({0, 0, 0, 1});
    const Vec2 q[4] = {{0, 0}, {kSide, 0}, {kSide, kSide}, {0, kSide}};
    EXPECT_TRUE(r->draw_sprite(kPicture, q, {0, 0}, {1, 1}, {1, 1, 1, 1}, {kSide, kSide}));
    r->end_frame();
    return r->pixels();
}

std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void write_bytes(const fs::path& p, const std::string& b) { std::ofstream(p, std::ios::binary) << b; }

// The one kept file of a folder of pictures.
fs::path only_file(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? fs::path() : files.front();
}

SDL_Surface* solid(int w, int h, std::uint32_t argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, argb);
    return s;
}

TEST(KeptPictures, ALaterRunShowsTheKeptPixelsAndABadFileIsRasterisedAnew) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build keeps no pictures";
#endif
    TempDir dir;
    const std::string data = dir.file("data");
    const auto fresh = drawn_in_a_run(data);
    ASSERT_FALSE(fresh.empty());
    const fs::path file = only_file(data + "/pictures");
    const std::string good = bytes_of(file);

    // The next run reads the file: a file of other pixels under the same key shows them.
    {
        // A valid file of the same key with every pixel a solid green, made through the cache.
        PictureCache tmp(dir.file("other"));
        SDL_RWops* rw = SDL_RWFromFile((std::string(EDGEWISE_ASSETS) + "/" + kPicture).c_str(), "rb");
        ASSERT_TRUE(rw);
        const auto size = SDL_RWsize(rw);
        std::string svg(static_cast<std::size_t>(size), '\0');
        SDL_RWread(rw, svg.data(), 1, svg.size());
        SDL_RWclose(rw);
        int w = 0, h = 0;
        std::sscanf(file.filename().string().substr(17).c_str(), "%dx%d", &w, &h);
        ASSERT_GT(w * h, 0);
        SDL_Surface* green = solid(w, h, 0xff00ff00u);
        ASSERT_TRUE(tmp.store(svg, w, h, *green));
        SDL_FreeSurface(green);
        write_bytes(file, bytes_of(only_file(dir.file("other"))));
        const auto seen = drawn_in_a_run(data);
        ASSERT_EQ(seen.size(), fresh.size());
        EXPECT_EQ(seen[(kSide / 2) * kSide + kSide / 2], 0xff00ff00u);
        write_bytes(file, good);
    }
    EXPECT_EQ(drawn_in_a_run(data), fresh);

    const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> damages = {
        {"empty", [](std::string) { return std::string(); }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 100); }},
        {"only its header", [](std::string b) { return b.substr(0, 48); }},
        {"a byte longer", [](std::string b) { return b + 'x'; }},
        {"a pixel changed", [](std::string b) { b[b.size() / 2] ^= 0x5a; return b; }},
        {"its size field changed", [](std::string b) { b[12] ^= 1; return b; }},
        {"not a picture at all", [](std::string b) { return std::string(b.size(), 'z'); }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        write_bytes(file, damage(good));
        EXPECT_EQ(drawn_in_a_run(data), fresh);
        EXPECT_EQ(bytes_of(file), good) << "the damaged file is made anew";
    }
}

TEST(KeptPictures, AChangedPictureOrSizeIsNotServedTheOldPixels) {
    TempDir dir;
    PictureCache cache(dir.file("pictures"));
    SDL_Surface* red = solid(64, 32, 0xffff0000u);
    ASSERT_TRUE(cache.store("<svg a/>", 64, 32, *red));
    SDL_FreeSurface(red);
    SDL_Surface* back = cache.load("<svg a/>", 64, 32);
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<std::uint32_t*>(back->pixels)[64 * 31 + 63], 0xffff0000u);
    SDL_FreeSurface(back);
    EXPECT_EQ(cache.load("<svg b/>", 64, 32), nullptr);
    EXPECT_EQ(cache.load("<svg a/>", 64, 33), nullptr);
    EXPECT_EQ(cache.load("<svg a/>", 32, 64), nullptr);
    // No folder: nothing kept, nothing served.
    PictureCache none("");
    SDL_Surface* s = solid(8, 8, 0xff000000u);
    EXPECT_FALSE(none.store("<svg a/>", 8, 8, *s));
    SDL_FreeSurface(s);
    EXPECT_EQ(none.load("<svg a/>", 8, 8), nullptr);
}

TEST(KeptPictures, TheFolderStaysWithinItsBoundAndKeepsOtherFiles) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build keeps no pictures (and its file times do not order them)";
#endif
    TempDir dir;
    const fs::path folder = dir.file("pictures");
    fs::create_directories(folder);
    write_bytes(folder / "notes.txt", std::string(100000, 'n'));  // not the cache's
    const std::uint64_t one = 64 * 64 * 4;
    PictureCache cache(folder.string(), 3 * one + 1000);
    for (int i = 0; i < 6; ++i) {
        SDL_Surface* s = solid(64, 64, 0xff000000u + static_cast<std::uint32_t>(i));
        ASSERT_TRUE(cache.store("<svg " + std::to_string(i) + "/>", 64, 64, *s));
        SDL_FreeSurface(s);
        // Distinct times, so the oldest is plain (from the file's own clock: the web's differs).
        const fs::path made = folder / PictureCache::file_name("<svg " + std::to_string(i) + "/>", 64, 64);
        fs::last_write_time(made, fs::last_write_time(made) - std::chrono::seconds(60 - i));
    }
    std::uint64_t total = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".px") total += e.file_size();
    EXPECT_LE(total, 3 * one + 1000);
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    SDL_Surface* last = cache.load("<svg 5/>", 64, 64);
    EXPECT_TRUE(last) << "the newest picture stays";
    if (last) SDL_FreeSurface(last);
    EXPECT_EQ(cache.load("<svg 0/>", 64, 64), nullptr) << "the oldest goes first";
}

}  // namespace
