#include "platform/core/random.hpp"

#include <cmath>

namespace ew {

float Random::value() {
    if (!queued_.empty()) {
        const float v = queued_.front();
        queued_.pop_front();
        return v;
    }
    // 2^24 + 1 equally likely steps, so 0 and 1 themselves can come up.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
    return static_cast<float>(d(gen_)) / static_cast<float>(kSteps);
}

int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    const float v = value();
    int r = min + static_cast<int>(std::floor(v * static_cast<float>(max_exclusive - min)));
    return r >= max_exclusive ? max_exclusive - 1 : r;
}

}  // namespace ew
