// kit/fps/FpsWeapon.cpp — a hitscan weapon.
#include "kit/fps/FpsWeapon.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "kit/fps/FpsController.hpp"
#include "kit/fps/Health.hpp"

namespace kit {

void FpsWeapon::reflect(engine::Reflector<FpsWeapon>& r) {
    r.field("damage", &FpsWeapon::damage)
        .field("range", &FpsWeapon::range)
        .field("fireInterval", &FpsWeapon::fireInterval)
        .field("ammo", &FpsWeapon::ammo)
        .field("maxAmmo", &FpsWeapon::maxAmmo)
        .field("aim", &FpsWeapon::aim)
        .field("hitEffect", &FpsWeapon::hitEffect)
        .field("effectSeconds", &FpsWeapon::effectSeconds);
    r.method("Fire", &FpsWeapon::Fire).method("AddAmmo", &FpsWeapon::AddAmmo);
}

bool FpsWeapon::Fire() {
    if (!isLive() || ammo <= 0 || world().time() < nextShot_) return false;
    --ammo;
    ++shots_;
    nextShot_ = world().time() + fireInterval;
    if (auto* sound = object().getComponent<engine::AudioSource>()) sound->play();

    engine::PhysicsSystem* physics = engine::PhysicsSystem::current();
    if (!physics) return true;
    const engine::Transform& from = aim ? aim->transform() : transform();
    // The player's own body must not stop its shots: start past it, and skip a hit on the shooter.
    const FpsController* body = object().getComponentInParent<FpsController>();
    const engine::Object& shooter = body ? body->object() : object();
    engine::Vec3 origin = from.position();
    const engine::Vec3 direction = from.forward();
    float left = range;
    for (int attempt = 0; attempt < 4 && left > 0.0f; ++attempt) {
        auto hit = physics->raycast(origin, direction, left);
        if (!hit) return true;
        engine::Object* target = hit->object.get();
        if (target && (target == &shooter || target->isChildOf(shooter))) {
            left -= hit->distance + 0.01f;
            origin = hit->point + direction * 0.01f;
            continue;
        }
        if (target)
            if (Health* health = target->getComponentInParent<Health>()) health->TakeDamage(damage);
        if (!hitEffect.empty()) {
            engine::Object* effect = engine::instantiate(hitEffect, hit->point, engine::Quat::identity());
            world().destroy(effect, effectSeconds);
        }
        return true;
    }
    return true;
}

void FpsWeapon::AddAmmo(int rounds) {
    // Summed in 64 bits: a gain near INT_MAX would overflow the int sum before the clamp.
    if (rounds > 0) ammo = int(std::min<int64_t>(maxAmmo, int64_t(ammo) + rounds));
}

} // namespace kit
