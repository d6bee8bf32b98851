#pragma once
#include <functional>

namespace ew {

// Class-wide values that live for one application run register how to return to their
// program-start value, so that tests can begin a fresh run in the same process.
namespace statics {
void on_reset(std::function<void()> reset);
void reset_all();
}  // namespace statics

// Registers a reset at static-initialisation time:  EW_STATIC_RESET(Foo::bar = 0;)
#define EW_STATIC_RESET_CAT2(a, b) a##b
#define EW_STATIC_RESET_CAT(a, b) EW_STATIC_RESET_CAT2(a, b)
#define EW_STATIC_RESET(...)                                                                  \
    static const bool EW_STATIC_RESET_CAT(ew_static_reset_, __LINE__) = [] {                  \
        ::ew::statics::on_reset([] { __VA_ARGS__ });                                          \
        return true;                                                                           \
    }()

}  // namespace ew
