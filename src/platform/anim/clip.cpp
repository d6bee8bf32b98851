/*
 * Turns clip XML into a Clip and evaluates its curves. load_clip fetches the text and hands it to
 * parse_clip, which walks the elements once, sends each problem through a Reader and gives up at
 * the first. Strictness is deliberate in effect: an unknown attribute or element is an error, so a
 * misspelt name cannot pass silently. Track::sample depends on the sorting done at the end of each
 * track in parse_clip. The small parsers in anim_detail leave their output alone on failure, which
 * lets callers preset a default.
 */
#include "platform/anim/clip.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/files.hpp"
#include "platform/core/log.hpp"
#include "platform/core/number_io.hpp"
#include "platform/core/xml.hpp"

namespace ew {

namespace anim_detail {

// Trims spaces only, not tabs or line breaks, and writes `out` only once the whole text has been
// accepted.
bool parse_float(std::string_view text, float& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    float v = 0;
    // Infinity and NaN are refused here because times are later sorted and compared, and NaN would
    // break the ordering std::stable_sort and std::upper_bound need.
    if (!read_number(text, v) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parse_int(std::string_view text, int& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // std::from_chars accepts a leading minus but not a plus, so the plus is dropped first: "+3"
    // gives 3.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Parsing must stop exactly at the end of the text, so "12px" and "1.5" fail instead of giving
    // 12 and 1; a value too large for int fails through `ec`.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

// Matches exact lower-case words without trimming, unlike the number parsers: "True" and " on" are
// both refused.
bool parse_bool(std::string_view text, bool& out) {
    if (text == "true" || text == "on" || text == "1") return out = true, true;
    if (text == "false" || text == "off" || text == "0") return out = false, true;
    return false;
}

}  // namespace anim_detail

using namespace anim_detail;

// Needs the keys sorted by time. Two keys at one time make a step: with (0, 0), (1, 0), (1, 5),
// (2, 5), a sample just before 1 gives 0, while at 1 the search lands on the key at 2, whose
// predecessor is (1, 5), and gives 5.
float Track::sample(Channel c, float time) const {
    const auto& keys = channels[static_cast<int>(c)];
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key after `time`; the one before it exists because time > front.
    auto hi = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    // In a sorted curve `hi` is strictly later than `lo`, so this only guards the division below.
    if (span <= 0) return hi->value;
    // With keys (1, 10) and (3, 20), time 1.5 gives f = 0.5 / 2 = 0.25 and a value of 12.5.
    const float f = (time - lo->time) / span;
    return lo->value + (hi->value - lo->value) * f;
}

namespace {

struct ChannelAttr {
    const char* name;
    Channel channel;
};
// Attribute names of a <key>. parse_clip repeats them in its list of allowed attributes and in the
// "sets no value" message, so a new channel has to be added in all three places; one listed only
// here would be refused as unknown.
constexpr ChannelAttr kChannelAttrs[] = {
    {"x", Channel::x},         {"y", Channel::y},         {"rot", Channel::rotation},
    {"sx", Channel::scale_x},  {"sy", Channel::scale_y},  {"r", Channel::red},
    {"g", Channel::green},     {"b", Channel::blue},      {"a", Channel::alpha},
};

std::string seconds_text(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Cuts the folder first, so a dot in a folder name does no harm, then everything from the first
// dot: "anim/walk.clip.xml" becomes "walk".
std::string stem_of(const std::string& source) {
    std::string s = source;
    if (auto slash = s.find_last_of('/'); slash != std::string::npos) s = s.substr(slash + 1);
    if (auto dot = s.find('.'); dot != std::string::npos) s = s.substr(0, dot);
    return s;
}

// Collects the first problem; every check returns false once one is found.
struct Reader {
    // Held by reference, so the string must outlive the Reader.
    const std::string& source;
    std::string* error;
    bool fail(const std::string& entry, const std::string& problem) {
        if (error) *error = source + ": " + entry + ": " + problem;
        return false;
    }
    // Refuses child elements as well as unlisted attributes, so it suits only elements that are
    // leaves.
    bool only(const xml::Element& e, const std::string& entry, std::initializer_list<std::string_view> allowed) {
        for (const auto& [k, v] : e.attributes)
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end())
                return fail(entry, "unknown attribute '" + k + "'");
        if (!e.children.empty()) return fail(entry, "unexpected element <" + e.children.front().name + ">");
        return true;
    }
    // A missing optional attribute counts as success and leaves `out` at the caller's preset
    // value.
    bool number(const xml::Element& e, const std::string& entry, const char* key, float& out, bool required) {
        auto v = e.attribute(key);
        if (!v) return required ? fail(entry, std::string("missing '") + key + "'") : true;
        if (!parse_float(*v, out)) return fail(entry, std::string("'") + key + "' is not a number: '" + *v + "'");
        return true;
    }
};

}  // namespace

// The clip stays local until every check has passed, so a caller gets a complete clip or null.
// Length is settled last, because it may depend on the latest key or event.
std::shared_ptr<const Clip> parse_clip(std::string_view text, const std::string& source, std::string* error) {
    Reader r{source, error};
    std::string xml_error;
    auto root = xml::parse(text, &xml_error);
    if (!root) {
        r.fail("document", "not well-formed XML (" + xml_error + ")");
        return nullptr;
    }
    if (root->name != "clip") {
        r.fail("document", "the root element is <" + root->name + ">, not <clip>");
        return nullptr;
    }
    auto clip = std::make_shared<Clip>();
    clip->source = source;
    clip->name = root->attribute("name").value_or(stem_of(source));
    // A negative value marks "no length given"; the attribute itself cannot produce one, since
    // values below 0 are refused.
    float length = -1;
    for (const auto& [k, v] : root->attributes) {
        if (k == "name") continue;
        if (k == "length") {
            if (!parse_float(v, length) || length < 0) {
                r.fail("<clip>", "'length' is not a number of seconds >= 0: '" + v + "'");
                return nullptr;
            }
        } else if (k == "loop") {
            if (!parse_bool(v, clip->loop)) {
                r.fail("<clip>", "'loop' is not true or false: '" + v + "'");
                return nullptr;
            }
        } else {
            r.fail("<clip>", "unknown attribute '" + k + "'");
            return nullptr;
        }
    }

    float last_time = 0;
    // Counters for messages, starting at 1. Tracks and events are numbered among their own kind,
    // unknown elements by position among all children.
    int track_no = 0, event_no = 0, element_no = 0;
    for (const auto& e : root->children) {
        ++element_no;
        if (e.name == "track") {
            ++track_no;
            auto path = e.attribute("path");
            std::string entry = "track " + std::to_string(track_no);
            // Only an absent path is an error; an empty one is valid and names the animator's own
            // object.
            if (!path) {
                r.fail(entry, "missing 'path'");
                return nullptr;
            }
            entry += " '" + *path + "'";
            for (const auto& [k, v] : e.attributes)
                if (k != "path") {
                    r.fail(entry, "unknown attribute '" + k + "'");
                    return nullptr;
                }
            for (const auto& t : clip->tracks)
                if (t.path == *path) {
                    r.fail(entry, "a second track for the same object");
                    return nullptr;
                }
            Track track;
            track.path = *path;
            int key_no = 0;
            for (const auto& k : e.children) {
                ++key_no;
                const std::string key_entry = entry + " key " + std::to_string(key_no);
                if (k.name != "key") {
                    r.fail(key_entry, "unknown element <" + k.name + ">");
                    return nullptr;
                }
                if (!r.only(k, key_entry, {"t", "x", "y", "rot", "sx", "sy", "r", "g", "b", "a"})) return nullptr;
                float t = 0;
                if (!r.number(k, key_entry, "t", t, true)) return nullptr;
                if (t < 0) {
                    r.fail(key_entry, "negative time");
                    return nullptr;
                }
                bool any = false;
                // Each value goes to its own channel's curve, so a key that omits a channel puts
                // no point on it. With y = 0 at 0 s, only x at 1 s and y = 4 at 2 s, y passes
                // through 2 at 1 s.
                for (const auto& ca : kChannelAttrs) {
                    float v = 0;
                    if (!k.attribute(ca.name)) continue;
                    if (!r.number(k, key_entry, ca.name, v, true)) return nullptr;
                    track.channels[static_cast<int>(ca.channel)].push_back({t, v});
                    any = true;
                }
                if (!any) {
                    r.fail(key_entry, "sets no value (x, y, rot, sx, sy, r, g, b or a)");
                    return nullptr;
                }
                last_time = std::max(last_time, t);
            }
            // Keys may be written in any order; equal times keep file order (a step).
            for (auto& ch : track.channels)
                std::stable_sort(ch.begin(), ch.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
            clip->tracks.push_back(std::move(track));
        } else if (e.name == "event") {
            ++event_no;
            const std::string entry = "event " + std::to_string(event_no);
            if (!r.only(e, entry, {"t", "path", "component", "value"})) return nullptr;
            ClipEvent ev;
            if (!r.number(e, entry, "t", ev.time, true)) return nullptr;
            if (ev.time < 0) {
                r.fail(entry, "negative time");
                return nullptr;
            }
            auto path = e.attribute("path");
            if (!path) {
                r.fail(entry, "missing 'path'");
                return nullptr;
            }
            ev.path = *path;
            // An absent component becomes "", which makes the event switch the object itself.
            ev.component = e.attribute("component").value_or("");
            auto value = e.attribute("value");
            if (!value) {
                r.fail(entry, "missing 'value'");
                return nullptr;
            }
            if (!parse_bool(*value, ev.value)) {
                r.fail(entry, "'value' is not on or off: '" + *value + "'");
                return nullptr;
            }
            last_time = std::max(last_time, ev.time);
            clip->events.push_back(std::move(ev));
        } else {
            r.fail("element " + std::to_string(element_no), "unknown element <" + e.name + ">");
            return nullptr;
        }
    }
    // Without a length the clip ends at its last key or event: keys up to 0.4 s and an event at
    // 0.6 s give 0.6, and an empty clip gives 0. A stated length may exceed the last time, which
    // holds the final pose, but may fall short only by the small rounding tolerance.
    if (length < 0) {
        length = last_time;
    } else if (last_time > length + 1e-6f) {
        r.fail("<clip>", "a key or event at " + seconds_text(last_time) + " s lies after the clip's length " +
                             seconds_text(length) + " s");
        return nullptr;
    }
    clip->length = length;
    // The animator keeps its bound events parallel to this list and fires them in time order, so
    // the order must be final before the clip is shared as const.
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    return clip;
}

std::shared_ptr<const Clip> load_clip(Assets& assets, std::string_view path, std::string* error) {
    // Collected locally so that the log gets the message even when the caller passes no `error`.
    std::string err;
    std::shared_ptr<const Clip> clip;
    const std::string source(path);
    if (auto text = assets.read(path)) {
        clip = parse_clip(*text, source, &err);
    } else {
        err = source + ": file: cannot be read";
    }
    if (!clip) {
        log_error("animation: " + err);
        if (error) *error = err;
    }
    return clip;
}

}  // namespace ew
