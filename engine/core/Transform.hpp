// engine/core/Transform.hpp — an object's local pose and the world pose derived through its parents.
#pragma once
#include <cstdint>

#include "engine/math/Mat4.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

class Object;

// Local position, rotation and scale relative to the parent; setting a world value works at any depth.
//
// World values are cached. Each transform keeps its world matrix and rotation together with the stamp
// of the parent's world they were derived from; a read first brings the chain above it up to date,
// which costs a walk of stamp compares, and recomputes a matrix only where a local pose was set or the
// parent's world changed. Stamps come from one process-wide counter, so no two derivations share one:
// a new parent (however the re-parenting was done) never matches the stamp a cache was derived from,
// and a read is always current. The products are the same as deriving through the parents on every
// read, bit for bit.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        localChanged();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        localRotation_ = q.normalized();
        localChanged();
    }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) {
        localRotation_ = Quat::euler(degrees);
        localChanged();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        localChanged();
    }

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

    // Change stamps for systems that mirror poses (physics): equal stamps mean nothing changed.
    // worldStamp changes whenever the world pose may have changed (this or any ancestor set, or
    // re-parented); localStamp whenever the local pose is set or the object is re-parented, so the pose
    // relative to an ancestor is unchanged while the stamps of the chain below that ancestor are.
    // A stamp may change while the value stays the same (a setter given the current value).
    uint64_t worldStamp() const;
    uint64_t localStamp() const { return localStamp_; }

    // For systems that keep copies of poses that rarely change (physics' static colliders), so that
    // they look only at what moved instead of comparing stamps of everything each frame: a watched
    // transform reports the first change of its local pose (a setter, re-parenting) after each
    // takeReport() to its world (World::noteWatchedMove). Watch the object with the copy and every
    // ancestor: a move of any of them reaches the object. Watching is never undone (a spare report
    // costs a look); it is not inherited by a new parent, so a system re-marks the chain when a report
    // comes.
    void watch() { watched_ = true; }
    bool watched() const { return watched_; }
    void takeReport() { reported_ = false; }

private:
    friend class Object;
    const Transform* parentTransform() const;
    void localChanged();
    void parentChanged() { localChanged(); } // Object::setParent, after the move
    // Brings the cached world matrix and rotation up to date, the parents' first.
    void refresh() const;

    Object* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    uint64_t localStamp_ = 0;
    bool watched_ = false;
    bool reported_ = false; // reported since the last takeReport()
    // The cache; valid when !dirty_ and parentStampSeen_ is the parent's worldStamp_ (0: a root).
    mutable bool dirty_ = true;
    mutable uint64_t parentStampSeen_ = 0;
    mutable uint64_t worldStamp_ = 0;
    mutable Mat4 world_;
    mutable Quat worldRotation_;
};

} // namespace engine
