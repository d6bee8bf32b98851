/*
 * Turns the argument list into AppOptions in one pass from left to right. Options write straight
 * into the result, so a repeated one replaces the earlier value, and the first mistake ends the
 * pass with a message in error. What was read before the mistake stays set, so a caller has to
 * look at error before using the options. Whole numbers go through helpers that accept a text only
 * when all of it is the number.
 */
#include "platform/app/options.hpp"

#include <charconv>
#include <cstdio>

#include "platform/core/number_io.hpp"

namespace ew {
namespace {
// from_chars skips no blanks and takes no plus sign, and the end test refuses leftovers: "12x"
// stores 12 in out yet returns false. An empty text fails as well.
bool parse_long(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
// Unsigned parsing takes no minus sign, so "-1" fails instead of wrapping round to a huge value.
bool parse_u64(const std::string& s, std::uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
bool parse_size(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    long lw = 0, lh = 0;
    // The split is at the first x, so "800x600x2" leaves "600x2" as the height, which parse_long
    // refuses. w and h are written only once both numbers pass, so a bad size leaves them as they
    // were.
    if (!parse_long(s.substr(0, x), lw) || !parse_long(s.substr(x + 1), lh)) return false;
    if (lw < 64 || lh < 64 || lw > 8192 || lh > 8192) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}
}  // namespace

std::string usage_text() {
    return "usage: edgewise [options]\n"
           "  --data-dir DIR      folder for settings and saves (default: the per-user folder)\n"
           "  --assets DIR        packaged resources (default: beside the executable)\n"
           "  --headless          no window; a virtual clock of 1/60 s per frame\n"
           "  --size WxH          window or off-screen size in pixels (default 1280x720)\n"
           "  --seed N            seed of the random numbers\n"
           "  --script FILE       run the commands of FILE (see README)\n"
           "  --screenshot FILE   write a PNG of the last frame when the run ends\n"
           "  --dump FILE         write the scene as JSON when the run ends\n"
           "  --frames N          stop after N frames\n"
           "  --frame-time S      seconds per frame of the virtual clock (headless)\n"
           "  --scene NAME        start in a named extra scene (e.g. gallery)\n"
           "  --log FILE          append the debug log to FILE\n"
           "  --help, --version\n";
}

ParseResult parse_command_line(const std::vector<std::string>& args) {
    ParseResult r;
    AppOptions& o = r.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // A next word that begins with two dashes counts as another option, so "--log
            // --headless" reports a missing value. One dash passes, which lets "--frames -5" reach
            // its own range check.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            // Moves i onto the value, so the loop does not read it again as an option.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.headless = true;
        else if (a == "--help" || a == "-h") o.show_help = true;
        else if (a == "--version") o.show_version = true;
        else if (a == "--data-dir") { if (!value(o.data_dir)) return r; }
        else if (a == "--assets") { if (!value(o.assets_dir)) return r; }
        else if (a == "--log") { if (!value(o.log_file)) return r; }
        else if (a == "--script") { if (!value(o.script_file)) return r; }
        else if (a == "--screenshot") { if (!value(o.screenshot_file)) return r; }
        else if (a == "--dump") { if (!value(o.dump_file)) return r; }
        else if (a == "--scene") { if (!value(o.scene)) return r; }
        else if (a == "--size") {
            if (!value(v)) return r;
            if (!parse_size(v, o.width, o.height)) { r.error = "option --size wants WxH between 64 and 8192, got '" + v + "'"; return r; }
        } else if (a == "--seed") {
            if (!value(v)) return r;
            if (!parse_u64(v, o.seed)) { r.error = "option --seed wants a whole number, got '" + v + "'"; return r; }
            // Tells an explicit "--seed 0" from no seed at all, as both leave seed at 0.
            o.seed_given = true;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            if (!parse_long(v, o.frames) || o.frames < 0) { r.error = "option --frames wants a whole number of 0 or more, got '" + v + "'"; return r; }
        } else if (a == "--frame-time") {
            if (!value(v)) return r;
            float f = 0;
            // Written as !(f > 0) so that NaN, for which the comparison is false, is refused too.
            // Exactly 1 is allowed.
            if (!read_number(v, f) || !(f > 0.0f) || f > 1.0f) {
                r.error = "option --frame-time wants seconds between 0 and 1, got '" + v + "'";
                return r;
            }
            o.frame_time = f;
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    return r;
}

}  // namespace ew
