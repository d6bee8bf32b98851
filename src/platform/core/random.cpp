/*
 * Hands out values from the queue first, then those peek has already drawn, then fresh draws.
 * value and peek follow the same order, so a peeked value is the one that comes later.
 */
#include "platform/core/random.hpp"

#include <cmath>

namespace ew {

float Random::value() {
    for (std::deque<float>* q : {&queued_, &ahead_}) {
        if (q->empty()) continue;
        const float v = q->front();
        q->pop_front();
        return v;
    }
    return draw();
}

float Random::peek(std::size_t ahead) {
    if (ahead < queued_.size()) return queued_[ahead];
    ahead -= queued_.size();
    while (ahead_.size() <= ahead) ahead_.push_back(draw());
    return ahead_[ahead];
}

float Random::draw() {
    // 2^24 + 1 equally likely steps, so 0 and 1 themselves can come up.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> d(0, kSteps);
    return static_cast<float>(d(gen_)) / static_cast<float>(kSteps);
}

int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    const float v = value();
    int r = min + static_cast<int>(std::floor(v * static_cast<float>(max_exclusive - min)));
    // A value of exactly 1 lands on the excluded end: for 0 and 3, floor(1 * 3) is 3, which
    // becomes 2.
    return r >= max_exclusive ? max_exclusive - 1 : r;
}

}  // namespace ew
