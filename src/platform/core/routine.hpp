#pragma once
#include <exception>
#include <utility>

#include "platform/core/coroutine.hpp"

namespace ew {

// What a suspended routine waits for. The scheduler turns the duration into a deadline on the
// matching clock when the routine suspends.
struct RoutineWait {
    enum class Kind { frame, real, game } kind = Kind::frame;
    double seconds = 0.0;
};

// A timed sequence written as a C++20 coroutine:
//   Routine recoil() { hit = true; co_await wait_real(0.5); hit = false; }
// Start it with Component::start_routine; the first step runs inside that call.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of real time: runs on while the game is paused or slowed.
inline detail::WaitAwaiter wait_real(double seconds) { return {{RoutineWait::Kind::real, seconds}}; }
// Seconds of game time: stands still while the time scale is 0.
inline detail::WaitAwaiter wait_game(double seconds) { return {{RoutineWait::Kind::game, seconds}}; }
// Resumes in the next rendered frame.
inline detail::WaitAwaiter next_frame() { return {{RoutineWait::Kind::frame, 0.0}}; }

}  // namespace ew
