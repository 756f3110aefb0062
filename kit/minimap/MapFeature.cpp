// kit/minimap/MapFeature.cpp — a map rectangle's extent.
#include "kit/minimap/MapFeature.hpp"

#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"

namespace kit {

void MapFeature::reflect(engine::Reflector<MapFeature>& r) {
    r.field("size", &MapFeature::size).field("color", &MapFeature::color);
}

engine::Vec2 MapFeature::extent() const {
    const engine::Vec3 scale = transform().lossyScale();
    const engine::Vec2 own{std::fabs(size.x * scale.x), std::fabs(size.y * scale.z)};
    const engine::Vec3 forward = transform().forward();
    // Facing mostly along x: a quarter turn, the sides swap.
    return std::fabs(forward.x) > std::fabs(forward.z) ? engine::Vec2{own.y, own.x} : own;
}

} // namespace kit
