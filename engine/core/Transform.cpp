// engine/core/Transform.cpp — world poses through the parent chain, cached with change stamps.
#include "engine/core/Transform.hpp"

#include <atomic>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace engine {

namespace {
// Process-wide, so that stamps of different transforms never coincide (worlds may live on different
// threads in tests: hence atomic; the order between threads does not matter, only uniqueness).
std::atomic<uint64_t> stampCounter{0};

uint64_t nextStamp() {
    return stampCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

const Transform* Transform::parentTransform() const {
    Object* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::localChanged() {
    localStamp_ = nextStamp();
    dirty_ = true;
    if (watched_ && !reported_) {
        reported_ = true;
        owner_->world().noteWatchedMove(*owner_);
    }
}

void Transform::refresh() const {
    const Transform* p = parentTransform();
    uint64_t parentStamp = 0;
    if (p) {
        p->refresh();
        parentStamp = p->worldStamp_;
    }
    if (!dirty_ && parentStamp == parentStampSeen_) return;
    // The same products as deriving through the parents on each read: parent world times local.
    if (p) {
        world_ = p->world_ * localMatrix();
        worldRotation_ = (p->worldRotation_ * localRotation_).normalized();
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation_;
    }
    parentStampSeen_ = parentStamp;
    dirty_ = false;
    worldStamp_ = nextStamp();
}

uint64_t Transform::worldStamp() const {
    refresh();
    return worldStamp_;
}

Mat4 Transform::localToWorld() const {
    refresh();
    return world_;
}

Vec3 Transform::position() const {
    const Transform* p = parentTransform();
    return p ? p->localToWorld().transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 worldPosition) {
    const Transform* p = parentTransform();
    setLocalPosition(p ? p->worldToLocal().transformPoint(worldPosition) : worldPosition);
}

Quat Transform::rotation() const {
    const Transform* p = parentTransform();
    if (!p) return localRotation_;
    refresh();
    return worldRotation_;
}

void Transform::setRotation(const Quat& worldRotation) {
    const Transform* p = parentTransform();
    if (p) {
        p->refresh();
        localRotation_ = (p->worldRotation_.inverse() * worldRotation).normalized();
    } else {
        localRotation_ = worldRotation.normalized();
    }
    localChanged();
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
