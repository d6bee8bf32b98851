#pragma once
#include <string>

namespace ew {

// A picture, named by its packaged path ("sprites/fx/blood.svg"); an empty path draws nothing.
struct Sprite {
    std::string path;
    bool empty() const { return path.empty(); }
    bool operator==(const Sprite&) const = default;
};

}  // namespace ew
