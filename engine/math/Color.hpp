// engine/math/Color.hpp — a linear RGBA colour with components in 0..1.
#pragma once

namespace engine {

// Holds four channels that start as opaque white. Multiplying works channel by channel without
// clamping, so white as a factor changes nothing, black() keeps alpha, and a factor above 1 can
// push a result past 1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

} // namespace engine
