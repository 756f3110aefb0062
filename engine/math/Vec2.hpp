// engine/math/Vec2.hpp — a 2D vector for screen positions, sizes and anchors.
#pragma once
#include <cmath>

namespace engine {

// Pairs two floats whose arithmetic returns new vectors and leaves the operands unchanged, while
// equality compares both components exactly, so two results that differ only by rounding are
// unequal.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

} // namespace engine
