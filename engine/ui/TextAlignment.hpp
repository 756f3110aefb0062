// engine/ui/TextAlignment.hpp — where a text label's lines sit in its rectangle.
#pragma once

namespace engine {

// Scene data writes these as integers, in this order (rows top to bottom, columns left to right).
enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

constexpr int textAlignmentColumn(TextAlignment a) {
    return static_cast<int>(a) % 3;
} // 0 left .. 2 right
constexpr int textAlignmentRow(TextAlignment a) {
    return static_cast<int>(a) / 3;
} // 0 upper .. 2 lower

} // namespace engine
