/*
 * Collects reset callbacks in a function-local list, so registration works during static
 * initialisation, and runs them in registration order.
 */
#include "platform/core/statics.hpp"

#include <vector>

namespace ew::statics {
namespace {
std::vector<std::function<void()>>& resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace
void on_reset(std::function<void()> reset) { resets().push_back(std::move(reset)); }
void reset_all() {
    for (auto& r : resets()) r();
}
}  // namespace ew::statics
