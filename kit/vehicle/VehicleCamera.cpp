// kit/vehicle/VehicleCamera.cpp — exponential chase with a wall check by raycast.
#include "kit/vehicle/VehicleCamera.hpp"

#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/physics/PhysicsSystem.hpp"

using engine::Vec3;

namespace kit {

void VehicleCamera::reflect(engine::Reflector<VehicleCamera>& r) {
    r.field("target", &VehicleCamera::target)
        .field("distance", &VehicleCamera::distance)
        .field("height", &VehicleCamera::height)
        .field("lookAhead", &VehicleCamera::lookAhead)
        .field("smoothing", &VehicleCamera::smoothing)
        .field("pivotHeight", &VehicleCamera::pivotHeight)
        .field("wallMargin", &VehicleCamera::wallMargin)
        .field("minDistance", &VehicleCamera::minDistance)
        .method("snap", &VehicleCamera::snap)
        .method("shake", &VehicleCamera::shake);
}

void VehicleCamera::onEnabled() {
    placed_ = false; // coming back after a while: start from the wanted place, not from far away
}

void VehicleCamera::snap() {
    follow(1.0f);
}

void VehicleCamera::shake(float amplitude) {
    shake_.kick(amplitude);
}

void VehicleCamera::onLateUpdate() {
    float dt = static_cast<float>(world().deltaTime());
    float blend = smoothing > 0 ? 1.0f - std::exp(-smoothing * dt) : 1.0f;
    follow(placed_ ? blend : 1.0f);
    if (shake_.amplitude() > 0.0f) transform().setPosition(rest_ + shake_.step(dt, world().effectsRandom()));
}

void VehicleCamera::follow(float blend) {
    engine::Object& t = *target;
    Vec3 pivot = t.transform().position() + Vec3{0, pivotHeight, 0};
    Vec3 forward = t.transform().forward();
    forward.y = 0;
    forward = forward.lengthSquared() > 1e-6f ? forward.normalized() : Vec3::forward();
    Vec3 wanted = t.transform().position() - forward * distance + Vec3{0, height, 0};

    Vec3 position = engine::lerp(placed_ ? rest_ : transform().position(), wanted, blend);

    // The wall check runs on the smoothed place, every frame, so a wall is never crossed while the
    // camera swings round.
    Vec3 offset = position - pivot;
    float reach = offset.length();
    if (reach > 1e-4f) {
        Vec3 dir = offset / reach;
        if (engine::PhysicsSystem* physics = engine::PhysicsSystem::of(world())) {
            // The ray starts inside the target's own collider, which it does not see; target parts it
            // meets further out (a trailer, a roof rack) are stepped over.
            Vec3 from = pivot;
            float travelled = 0;
            for (int tries = 0; tries < 4 && travelled < reach; ++tries) {
                auto hit = physics->raycast(from, dir, reach - travelled);
                if (!hit) break;
                engine::Object* o = hit->object.get();
                travelled += hit->distance;
                if (o && o != &t && !o->isChildOf(t)) {
                    float kept = std::max(travelled - wallMargin, 0.0f);
                    position = pivot + dir * kept;
                    reach = kept;
                    break;
                }
                travelled += 0.01f;
                from = pivot + dir * travelled;
            }
        }
        if (reach < minDistance) {
            // Too close to the vehicle (a wall right behind it): rise above the pivot instead.
            float up = std::sqrt(std::max(minDistance * minDistance - reach * reach, 0.0f));
            position = pivot + dir * reach + Vec3{0, up, 0};
        }
    } else {
        position = pivot + Vec3{0, minDistance, 0};
    }

    transform().setPosition(position);
    rest_ = position;
    Vec3 look = pivot + forward * lookAhead;
    if ((look - position).lengthSquared() > 1e-6f) transform().lookAt(look);
    placed_ = true;
}

} // namespace kit
