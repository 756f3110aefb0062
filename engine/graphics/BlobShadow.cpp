// engine/graphics/BlobShadow.cpp — the blob shadow's ellipse and registration.
#include "engine/graphics/BlobShadow.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/graphics/SceneGraphics.hpp"

#include <cmath>

namespace engine {

void BlobShadow::reflect(Reflector<BlobShadow>& r) {
    r.field("size", &BlobShadow::size)
        .field("offset", &BlobShadow::offset)
        .field("darkness", &BlobShadow::darkness);
}

ShadowDisc BlobShadow::disc() const {
    const Transform& t = transform();
    // The heading on the ground; an object looking straight up or down keeps the world's axes.
    Vec3 along = t.forward();
    along.y = 0.0f;
    along = along.length() > 1e-4f ? along.normalized() : Vec3::forward();
    const Vec3 across{along.z, 0.0f, -along.x}; // forward turned a quarter to the right
    ShadowDisc d;
    d.centre = t.localToWorld().transformPoint(offset);
    d.across = across * (size.x * 0.5f);
    d.along = along * (size.y * 0.5f);
    d.darkness = darkness;
    return d;
}

BlobShadow::~BlobShadow() {
    if (registration_.scene) registration_.scene->remove(*this);
}

void BlobShadow::onEnabled() {
    if (SceneGraphics* s = SceneGraphics::of(world())) s->add(*this);
}

void BlobShadow::onDisabled() {
    if (registration_.scene) registration_.scene->remove(*this);
}

} // namespace engine
