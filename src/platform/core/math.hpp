#pragma once
#include <cmath>

namespace ew {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float deg_to_rad(float d) { return d * kPi / 180.0f; }
inline constexpr float rad_to_deg(float r) { return r * 180.0f / kPi; }

// A 2D affine map: [a c tx; b d ty]. Column (a, b) is where the local x axis goes.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine trs(Vec2 t, float rotation_deg, Vec2 s) {
        const float r = deg_to_rad(rotation_deg);
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,
                a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 apply_vector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float determinant() const { return a * d - b * c; }
    Affine inverse() const {
        const float det = determinant();
        if (det == 0.0f) return {};
        const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    Vec2 translation() const { return {tx, ty}; }
};

// Splits a shear-free affine map into translation, rotation (degrees) and scale. A mirrored
// map keeps its rotation and puts the mirror on the x scale, as a negative x scale would.
struct Decomposed {
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1, 1};
};
inline Decomposed decompose(const Affine& m) {
    Decomposed out;
    out.position = {m.tx, m.ty};
    const float sy = std::sqrt(m.c * m.c + m.d * m.d);
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    if (m.determinant() < 0) sx = -sx;
    // The y axis is never mirrored here, so its direction gives the rotation.
    out.rotation = sy > 0 ? rad_to_deg(std::atan2(-m.c, m.d)) : rad_to_deg(std::atan2(m.b, m.a));
    out.scale = {sx, sy};
    return out;
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

}  // namespace ew
