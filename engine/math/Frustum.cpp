// engine/math/Frustum.cpp — planes from a clip matrix's rows, and the sphere test.
#include "engine/math/Frustum.hpp"

namespace engine {

namespace {

// Row r of the matrix as the four coefficients (x, y, z, w) of clip coordinate r.
std::array<float, 4> row(const Mat4& m, int r) {
    return {m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)};
}

// The plane where clip coordinate `axis` equals `sign` times w: inside is sign * c <= w, that is
// (w - sign * c) >= 0.
Plane planeOf(const std::array<float, 4>& w, const std::array<float, 4>& c, float sign) {
    Vec3 n{w[0] - sign * c[0], w[1] - sign * c[1], w[2] - sign * c[2]};
    float d = w[3] - sign * c[3];
    const float length = n.length();
    if (length < 1e-12f) return {Vec3{}, 1.0f}; // no direction: everything is inside it
    return {n / length, d / length};
}

} // namespace

Frustum frustumOf(const Mat4& viewProjection) {
    const std::array<float, 4> w = row(viewProjection, 3);
    Frustum f;
    for (int axis = 0; axis < 3; ++axis) {
        const std::array<float, 4> c = row(viewProjection, axis);
        f.planes[static_cast<std::size_t>(axis) * 2] = planeOf(w, c, -1.0f);    // c >= -w
        f.planes[static_cast<std::size_t>(axis) * 2 + 1] = planeOf(w, c, 1.0f); // c <= w
    }
    return f;
}

bool sphereOutside(const Frustum& frustum, Vec3 centre, float radius) {
    for (const Plane& p : frustum.planes)
        if (dot(p.normal, centre) + p.offset < -radius) return true;
    return false;
}

} // namespace engine
