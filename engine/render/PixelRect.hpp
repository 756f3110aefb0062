// engine/render/PixelRect.hpp — a rectangle in screen pixels: origin top-left, y down.
#pragma once
#include "engine/math/Vec2.hpp"

namespace engine {

struct PixelRect {
    float x = 0.0f; // left edge
    float y = 0.0f; // top edge
    float width = 0.0f;
    float height = 0.0f;

    constexpr bool operator==(const PixelRect&) const = default;
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
};

} // namespace engine
