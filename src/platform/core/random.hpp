#pragma once
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>

namespace ew {

// Uniform values in [0, 1], both ends included, from a seeded generator. Tests queue exact
// values, which are handed out first.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) : gen_(seed) {}
    void seed(std::uint64_t s) {
        gen_.seed(s);
        ahead_.clear();
    }

    float value();
    // The value that `ahead` calls of value() from now will give, without taking it: a scene's
    // load foresees what the scene will choose when it starts.
    float peek(std::size_t ahead = 0);
    // A whole number in [min, max_exclusive); min when the range is empty.
    int range(int min, int max_exclusive);
    // A float in [min, max].
    float range(float min, float max) { return min + (max - min) * value(); }

    void queue(std::initializer_list<float> values) { queued_.insert(queued_.end(), values); }
    void queue(float v) { queued_.push_back(v); }
    std::size_t queued() const { return queued_.size(); }
    void clear_queue() { queued_.clear(); }

private:
    float draw();
    std::mt19937_64 gen_;
    std::deque<float> queued_;
    std::deque<float> ahead_;  // drawn from the generator by peek, handed out after the queue
};

}  // namespace ew
