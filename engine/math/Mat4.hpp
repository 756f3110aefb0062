// engine/math/Mat4.hpp — a column-major 4x4 matrix for transforms and projections.
#pragma once
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; // column-major: m[col * 4 + row]

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 scaling(Vec3 s);
    static Mat4 rotation(const Quat& q);
    static Mat4 trs(Vec3 t, const Quat& r, Vec3 s);
    // Left-handed perspective looking down +z, depth mapped to -1..1 (GL clip space).
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);

    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    Mat4 inverse() const;
};

Mat4 operator*(const Mat4& a, const Mat4& b);

} // namespace engine
