// engine/core/Transform.hpp — an object's local pose and the world pose derived through its parents.
#pragma once
#include "engine/math/Mat4.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

class Object;

// Local position, rotation and scale relative to the parent. World values are derived on demand by
// walking the parents, so they are always current; setting a world value works at any depth.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) { localRotation_ = q.normalized(); }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::euler(degrees); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 position() const;
    void setPosition(Vec3 worldPosition);
    Quat rotation() const;
    void setRotation(const Quat& worldRotation);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    // The product of the scales up the chain (exact without rotated non-uniform parents).
    Vec3 lossyScale() const;

    Mat4 localMatrix() const { return Mat4::trs(localPosition_, localRotation_, localScale_); }
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    Vec3 transformPoint(Vec3 local) const { return localToWorld().transformPoint(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldToLocal().transformPoint(world); }
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    // Rotates about the object's own axes by Euler degrees.
    void rotate(Vec3 degrees) { setLocalRotation(localRotation_ * Quat::euler(degrees)); }
    void lookAt(Vec3 worldTarget, Vec3 up = Vec3::up());

private:
    const Transform* parentTransform() const;

    Object* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

} // namespace engine
