#pragma once
#include <string>
#include <string_view>

#include "platform/core/math.hpp"

namespace ew {

// Writes one component's key fields into the --dump JSON object of its kind.
class DumpWriter {
public:
    void field(std::string_view name, double v);
    void field(std::string_view name, float v) { field(name, static_cast<double>(v)); }
    void field(std::string_view name, int v);
    void field(std::string_view name, long v) { field(name, static_cast<double>(v)); }
    void field(std::string_view name, bool v);
    void field(std::string_view name, std::string_view v);
    void field(std::string_view name, const char* v) { field(name, std::string_view(v)); }
    void field(std::string_view name, const std::string& v) { field(name, std::string_view(v)); }
    void field(std::string_view name, Vec2 v);

    const std::string& text() const { return out_; }
    bool empty() const { return out_.empty(); }

private:
    void key(std::string_view name);
    std::string out_;
};

// JSON string literal with escapes.
std::string json_quote(std::string_view s);
// Shortest text that reads back to the same double (finite values; others become null).
std::string json_number(double v);

}  // namespace ew
