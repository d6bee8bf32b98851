/*
 * Builds the inside of a JSON object as text, without the braces. Each field() has key() write the
 * separator and the quoted name, then appends its value.
 */
#include "platform/core/dump.hpp"

#include <cmath>
#include <cstdio>

#include "platform/core/number_io.hpp"

namespace ew {

std::string json_quote(std::string_view s) {
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 80 hex up are copied as they are and not taken for
    // control characters below 20 hex.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string json_number(double v) {
    // JSON has no way to write infinity or not-a-number.
    if (!std::isfinite(v)) return "null";
    return shortest_text(v);
}

void DumpWriter::key(std::string_view name) {
    // Empty text means that this is the first field, which gets no comma before it.
    if (!out_.empty()) out_ += ", ";
    out_ += json_quote(name) + ": ";
}
void DumpWriter::field(std::string_view name, double v) { key(name); out_ += json_number(v); }
void DumpWriter::field(std::string_view name, int v) { key(name); out_ += std::to_string(v); }
void DumpWriter::field(std::string_view name, bool v) { key(name); out_ += v ? "true" : "false"; }
void DumpWriter::field(std::string_view name, std::string_view v) { key(name); out_ += json_quote(v); }
// Written as an array of x and y; a coordinate that is not finite becomes null in its place.
void DumpWriter::field(std::string_view name, Vec2 v) {
    key(name);
    out_.append("[").append(json_number(v.x)).append(", ").append(json_number(v.y)).append("]");
}

}  // namespace ew
