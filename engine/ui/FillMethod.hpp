// engine/ui/FillMethod.hpp — how an image shows a fill fraction, and which edge the fill grows from.
#pragma once

namespace engine {

// Scene data writes these as integers, in this order.
enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

// Image::fillOrigin values per method.
namespace FillOrigin {
constexpr int Left = 0, Right = 1;                                              // Horizontal
constexpr int Bottom = 0, Top = 1;                                              // Vertical
constexpr int RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3; // Radial360
} // namespace FillOrigin

} // namespace engine
