/*
 * Turns queued key and pointer events into per-frame state. queue_key and queue_pointer only
 * append; begin_frame replays both queues in order and empties them, so what the queries report
 * changes there, apart from consume and clear. A press and release queued for the same frame both
 * show in that frame. release_all works through the same queues, so its effect appears at the next
 * begin_frame.
 */
#include "platform/input/input.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace ew {

std::string Input::normalise_key(std::string_view name) {
    std::string out(name);
    // tolower is undefined for negative char values, hence the unsigned char parameter.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool Input::is_known_key(std::string_view name) {
    for (std::string_view pad : {"pad_up", "pad_down", "pad_left", "pad_right", "pad_a", "pad_b"})
        if (name == pad) return true;
    // SDL needs a terminated string, which a string_view does not promise.
    const std::string n(name);
    return SDL_GetKeyFromName(n.c_str()) != SDLK_UNKNOWN;
}

bool Input::key_down(std::string_view key) const { return went_down_.count(key) > 0; }
bool Input::key_up(std::string_view key) const { return went_up_.count(key) > 0; }
bool Input::key_held(std::string_view key) const { return held_.count(key) > 0; }

// held_ is left alone, so key_held still reports the key and its release still shows in key_up.
void Input::consume(std::string_view key) {
    if (auto it = went_down_.find(key); it != went_down_.end()) went_down_.erase(it);
}

const Input::Pointer* Input::pointer(std::int64_t id) const {
    for (const auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void Input::queue_key(std::string_view key, bool down) { key_queue_.push_back({normalise_key(key), down}); }

void Input::queue_pointer(std::int64_t id, Vec2 position, int phase) { pointer_queue_.push_back({id, position, phase}); }

void Input::begin_frame() {
    went_down_.clear();
    went_up_.clear();
    for (const auto& e : key_queue_) {
        if (e.down) {
            if (!held_.count(e.key)) went_down_.insert(e.key);  // key repeat is not a new press
            held_.insert(e.key);
        } else if (held_.count(e.key)) {
            held_.erase(e.key);
            went_up_.insert(e.key);
        }
    }
    key_queue_.clear();

    // A released pointer stays listed for the frame of its release and goes at the start of the
    // next.
    std::erase_if(pointers_, [](const Pointer& p) { return !p.down; });
    for (auto& p : pointers_) p.pressed = p.released = false;
    for (const auto& e : pointer_queue_) {
        // A move or an up whose id has no listed pointer is ignored; only a down creates one.
        auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == e.id; });
        if (e.phase == kPointerDown) {
            if (it == pointers_.end()) it = pointers_.insert(pointers_.end(), Pointer{e.id, e.position});
            it->position = e.position;
            it->down = true;
            it->pressed = true;
        } else if (it != pointers_.end()) {
            it->position = e.position;
            if (e.phase == kPointerUp) {
                it->down = false;
                it->released = true;
            }
        }
    }
    pointer_queue_.clear();
}

void Input::release_all() {
    // Replays the queue over the held keys: with j held and k down, then j up queued, only k is
    // left to release.
    std::set<std::string, std::less<>> keys = held_;
    for (const auto& e : key_queue_) {
        if (e.down)
            keys.insert(e.key);
        else
            keys.erase(e.key);
    }
    // Appended after the pending events, so a queued press still counts as a press before its
    // release.
    for (const std::string& k : keys) key_queue_.push_back({k, false});

    // Where each pointer stands once the queue is applied, and whether it is still down.
    std::vector<Pointer> after = pointers_;
    for (const auto& e : pointer_queue_) {
        auto it = std::find_if(after.begin(), after.end(), [&](const Pointer& p) { return p.id == e.id; });
        if (it == after.end()) {
            if (e.phase != kPointerDown) continue;
            it = after.insert(after.end(), Pointer{e.id, e.position});
        }
        it->position = e.position;
        if (e.phase == kPointerDown) it->down = true;
        if (e.phase == kPointerUp) it->down = false;
    }
    for (const Pointer& p : after)
        if (p.down) pointer_queue_.push_back({p.id, p.position, kPointerUp});
}

void Input::clear() {
    key_queue_.clear();
    pointer_queue_.clear();
    held_.clear();
    went_down_.clear();
    went_up_.clear();
    pointers_.clear();
}

}  // namespace ew
