// engine/math/Quat.hpp — a unit quaternion rotation; Euler angles in degrees apply z, then x, then y.
#pragma once
#include "engine/math/Vec3.hpp"

namespace engine {

struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {}; }
    static Quat axisAngle(Vec3 axis, float degrees);
    // Rotation by z degrees about z, then x about x, then y about y (world axes).
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 degrees) { return euler(degrees.x, degrees.y, degrees.z); }
    // A rotation whose forward (+z) points along `forward`, keeping `up` as close as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

    // Euler angles in degrees, each in [0, 360), inverse of euler().
    Vec3 eulerAngles() const;
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const;
};

Quat operator*(const Quat& a, const Quat& b);
Vec3 operator*(const Quat& q, Vec3 v);
float dot(const Quat& a, const Quat& b);
// Spherical interpolation along the shorter arc.
Quat slerp(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations.
float angle(const Quat& a, const Quat& b);

} // namespace engine
