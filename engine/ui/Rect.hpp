// engine/ui/Rect.hpp — an axis-aligned rectangle in reference pixels: origin top-left, y down.
#pragma once
#include "engine/math/Vec2.hpp"

namespace engine {

struct Rect {
    float x = 0.0f; // left edge
    float y = 0.0f; // top edge
    float width = 0.0f;
    float height = 0.0f;

    constexpr bool operator==(const Rect&) const = default;
    constexpr Vec2 position() const { return {x, y}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so two rectangles that share an edge never both contain a point of it.
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }

    static constexpr Rect fullScreen(Vec2 size) { return {0.0f, 0.0f, size.x, size.y}; }
};

} // namespace engine
