// engine/render/ImageFill.cpp — the shown part of a filled image as a few triangles.
#include "engine/render/ImageFill.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float pi = 3.14159265358979323846f;

void quad(std::vector<Vec2>& out, float x0, float y0, float x1, float y1) {
    out.insert(out.end(), {{x0, y0}, {x0, y1}, {x1, y1}, {x0, y0}, {x1, y1}, {x1, y0}});
}

// Where the ray from the centre at `angle` leaves the unit square.
Vec2 edgePoint(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    float k = 0.5f / std::max(std::fabs(c), std::fabs(s));
    return {0.5f + c * k, 0.5f + s * k};
}

} // namespace

std::vector<Vec2> fillTriangles(const ImageFill& fill) {
    std::vector<Vec2> out;
    float a = std::clamp(fill.amount, 0.0f, 1.0f);
    if (!(a > 0.0f)) return out;
    switch (fill.method) {
    case ImageFillMethod::horizontal:
        if (fill.origin == ImageFillOrigin::right)
            quad(out, 1.0f - a, 0.0f, 1.0f, 1.0f);
        else
            quad(out, 0.0f, 0.0f, a, 1.0f);
        return out;
    case ImageFillMethod::vertical:
        if (fill.origin == ImageFillOrigin::top)
            quad(out, 0.0f, 1.0f - a, 1.0f, 1.0f);
        else
            quad(out, 0.0f, 0.0f, 1.0f, a);
        return out;
    case ImageFillMethod::radial360:
        break;
    }
    // A fan about the centre from the start edge's middle, through every corner the sweep passes,
    // to where the sweep ends. Angles are those of the square's own (y up) frame.
    float start = fill.origin == ImageFillOrigin::right  ? 0.0f
                  : fill.origin == ImageFillOrigin::top  ? pi * 0.5f
                  : fill.origin == ImageFillOrigin::left ? pi
                                                         : -pi * 0.5f;
    float dir = fill.clockwise ? -1.0f : 1.0f;
    float sweep = a * 2.0f * pi;
    std::vector<Vec2> rim{edgePoint(start)};
    // The corners sit 45 degrees past each edge middle, then every 90 degrees.
    for (float corner = pi * 0.25f; corner < sweep; corner += pi * 0.5f)
        rim.push_back(edgePoint(start + dir * corner));
    rim.push_back(edgePoint(start + dir * sweep));
    const Vec2 centre{0.5f, 0.5f};
    for (std::size_t i = 0; i + 1 < rim.size(); ++i) out.insert(out.end(), {centre, rim[i], rim[i + 1]});
    return out;
}

} // namespace engine
