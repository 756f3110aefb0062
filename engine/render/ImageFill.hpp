// engine/render/ImageFill.hpp — how much of an image shows (progress bars, cooldown dials) and its shape.
#pragma once
#include "engine/math/Vec2.hpp"

#include <vector>

namespace engine {

enum class ImageFillMethod { horizontal, vertical, radial360 };

// Where the filled part starts. Horizontal fills use left or right, vertical ones bottom or top
// (another origin means left, or bottom); a radial fill starts at the middle of that edge.
enum class ImageFillOrigin { left, right, bottom, top };

struct ImageFill {
    ImageFillMethod method = ImageFillMethod::horizontal;
    float amount = 1.0f; // 0..1: the share of the width, the height, or (radial) of the full turn
    ImageFillOrigin origin = ImageFillOrigin::left;
    bool clockwise = true; // radial360: the direction the fill sweeps, as seen on screen
};

// The shown part of a unit square as triangles (three points each) in the square's own
// coordinates: (0, 0) bottom-left, (1, 1) top-right, y up. A full fill is the whole square as two
// triangles; nothing is returned for an amount of zero or less.
std::vector<Vec2> fillTriangles(const ImageFill& fill);

} // namespace engine
