#pragma once
// An animation clip: keyframed local transforms of named objects below an animator, and events
// that switch objects or components on and off at given times. The file format is described in
// assets/anim/README.md.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ew {

class Assets;

// The animatable values: a local transform, and the colour of the object's sprite, image or
// text (red, green, blue, alpha, 0..1).
enum class Channel { x, y, rotation, scale_x, scale_y, red, green, blue, alpha };
inline constexpr int kChannelCount = 9;
inline constexpr int kFirstColourChannel = static_cast<int>(Channel::red);

struct Keyframe {
    float time = 0;
    float value = 0;
};

// The keys of one object, one sorted curve per channel; a channel without keys is not animated.
struct Track {
    std::string path;  // relative to the animator's object; "" is the object itself
    std::array<std::vector<Keyframe>, kChannelCount> channels;

    bool animates(Channel c) const { return !channels[static_cast<int>(c)].empty(); }
    // Linear between keys, the first value before the first key and the last after the last.
    float sample(Channel c, float time) const;
};

// Switches an object (SceneObject::set_active) or, when `component` names a kind(), the first
// component of that kind on the object (Component::set_enabled).
struct ClipEvent {
    float time = 0;
    std::string path;
    std::string component;
    bool value = false;
};

struct Clip {
    std::string name;
    std::string source;  // the file it came from, for messages
    float length = 0;
    bool loop = false;
    std::vector<Track> tracks;
    std::vector<ClipEvent> events;  // by time; equal times keep file order
};

// Parses clip XML. `source` names the file in messages. Null, with a message naming the file and
// the entry, when the text is malformed.
std::shared_ptr<const Clip> parse_clip(std::string_view text, const std::string& source, std::string* error);
// Reads and parses a packaged clip; logs and returns null on failure.
std::shared_ptr<const Clip> load_clip(Assets& assets, std::string_view path, std::string* error = nullptr);

namespace anim_detail {
// Locale-free number parsing shared by the clip and controller readers.
bool parse_float(std::string_view text, float& out);
bool parse_int(std::string_view text, int& out);
bool parse_bool(std::string_view text, bool& out);  // true/false, on/off, 1/0
}  // namespace anim_detail

}  // namespace ew
