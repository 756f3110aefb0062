// engine/core/Transform.cpp — world poses through the parent chain.
#include "engine/core/Transform.hpp"

#include "engine/core/Object.hpp"

namespace engine {

const Transform* Transform::parentTransform() const {
    Object* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localToWorld() const {
    const Transform* p = parentTransform();
    return p ? p->localToWorld() * localMatrix() : localMatrix();
}

Vec3 Transform::position() const {
    const Transform* p = parentTransform();
    return p ? p->localToWorld().transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 worldPosition) {
    const Transform* p = parentTransform();
    localPosition_ = p ? p->worldToLocal().transformPoint(worldPosition) : worldPosition;
}

Quat Transform::rotation() const {
    const Transform* p = parentTransform();
    return p ? (p->rotation() * localRotation_).normalized() : localRotation_;
}

void Transform::setRotation(const Quat& worldRotation) {
    const Transform* p = parentTransform();
    localRotation_ = p ? (p->rotation().inverse() * worldRotation).normalized() : worldRotation.normalized();
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parentTransform();
    return p ? scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::lookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 dir = worldTarget - position();
    if (dir.lengthSquared() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, up));
}

} // namespace engine
