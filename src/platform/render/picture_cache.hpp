#pragma once
// Rasterised pictures kept on disk between runs, so a start reads the pixels of its large
// pictures (the menu's backdrop) instead of rasterising them again from SVG. A file is keyed by
// the exact SVG text, the raster size and the rasteriser's version; one that is short, damaged
// or made for another key is ignored and made anew. Only this folder is ever written or removed.
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace ew {

class PictureCache {
public:
    // `folder` empty: nothing is kept (tests without a data folder, the web build).
    explicit PictureCache(std::string folder, std::uint64_t max_bytes = kDefaultMaxBytes);

    // An ARGB8888 surface with the pixels kept for the SVG asked for at w x h (the rasteriser may
    // have made a pixel more or less), or null when none are kept for this key.
    SDL_Surface* load(std::string_view svg, int w, int h) const;
    // Keeps an ARGB8888 surface's pixels as the SVG's raster asked for at w x h; then removes the files read longest ago while the
    // folder holds more than its bound. False when it could not be written (a cache: no harm).
    bool store(std::string_view svg, int w, int h, const SDL_Surface& pixels) const;

    const std::string& folder() const { return folder_; }
    // Name of the file that holds the key's pixels, inside the folder.
    static std::string file_name(std::string_view svg, int w, int h);

    // Smaller pictures rasterise faster than their file is found and read.
    static constexpr long kMinPixels = 32 * 32;
    static constexpr std::uint64_t kDefaultMaxBytes = 48ull << 20;
    // Raise when the rasteriser (or how its output is converted) changes what pixels it makes.
    static constexpr std::uint32_t kRasteriserVersion = 1;

private:
    // Removes the files read longest ago, never `keep` (the one just written), down to the bound.
    void trim(const std::string& keep) const;
    std::string folder_;
    std::uint64_t max_bytes_;
};

}  // namespace ew
