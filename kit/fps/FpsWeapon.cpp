// kit/fps/FpsWeapon.cpp — a hitscan weapon.
#include "kit/fps/FpsWeapon.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "kit/fps/FpsController.hpp"
#include "kit/fps/Health.hpp"

namespace kit {

// Turns a call to Fire into a ray hit, damage and a short recoil animation. Fire checks and spends
// the round, casts the ray from the rest pose, then starts the flash and the kick. From there
// onLateUpdate runs both down frame by frame, with kick_ as the shared state that pose turns into
// a transform. The rest pose has to be captured in onCreated before any of this runs.
void FpsWeapon::reflect(engine::Reflector<FpsWeapon>& r) {
    r.field("damage", &FpsWeapon::damage)
        .field("range", &FpsWeapon::range)
        .field("fireInterval", &FpsWeapon::fireInterval)
        .field("ammo", &FpsWeapon::ammo)
        .field("maxAmmo", &FpsWeapon::maxAmmo)
        .field("aim", &FpsWeapon::aim)
        .field("hitEffect", &FpsWeapon::hitEffect)
        .field("effectSeconds", &FpsWeapon::effectSeconds)
        .field("muzzleFlash", &FpsWeapon::muzzleFlash)
        .field("flashSeconds", &FpsWeapon::flashSeconds)
        .field("recoilDistance", &FpsWeapon::recoilDistance)
        .field("recoilDegrees", &FpsWeapon::recoilDegrees)
        .field("recoverSeconds", &FpsWeapon::recoverSeconds);
    r.method("Fire", &FpsWeapon::Fire).method("AddAmmo", &FpsWeapon::AddAmmo);
}

bool FpsWeapon::Fire() {
    if (!isLive() || ammo <= 0 || world().time() < nextShot_) return false;
    --ammo;
    ++shots_;
    // Counted from this shot rather than from the previous deadline, so a late shot earns no
    // faster one: at 0.25 s, firing at 10.30 blocks until 10.55.
    nextShot_ = world().time() + fireInterval;
    if (auto* sound = object().getComponent<engine::AudioSource>()) sound->play();
    // With no `aim` the ray leaves from this gun: from where the scene put it, not from a kick.
    kick_ = 0.0f;
    pose();
    castRay();
    // Has to follow the ray, because it sets the full kick and poses the gun with it.
    showShot();
    return true;
}

void FpsWeapon::castRay() {
    engine::PhysicsSystem* physics = engine::PhysicsSystem::current();
    if (!physics) return;
    const engine::Transform& from = aim ? aim->transform() : transform();
    // The player's own body must not stop its shots: start past it, and skip a hit on the shooter.
    const FpsController* body = object().getComponentInParent<FpsController>();
    // Without a controller above the gun, only the gun's own object and its children are skipped.
    const engine::Object& shooter = body ? body->object() : object();
    engine::Vec3 origin = from.position();
    const engine::Vec3 direction = from.forward();
    float left = range;
    // Each pass gets past one collider of the shooter; after four of them the shot ends without a
    // hit.
    for (int attempt = 0; attempt < 4 && left > 0.0f; ++attempt) {
        auto hit = physics->raycast(origin, direction, left);
        if (!hit) return;
        engine::Object* target = hit->object.get();
        if (target && (target == &shooter || target->isChildOf(shooter))) {
            // The extra 0.01 keeps the next ray from starting on the same surface, and left
            // shrinks to match: an own collider 0.3 away leaves 99.69 of 100.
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
        return;
    }
}

void FpsWeapon::onCreated() {
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
    if (muzzleFlash) muzzleFlash->setActive(false);
}

// A gun put away mid-kick comes back at rest, its flash out.
void FpsWeapon::onDisabled() {
    // nextShot_ is kept, so putting the gun away and back does not shorten its interval.
    kick_ = 0.0f;
    flashUntil_ = 0.0;
    pose();
    if (muzzleFlash) muzzleFlash->setActive(false);
}

void FpsWeapon::showShot() {
    kick_ = 1.0f;
    flashUntil_ = world().time() + flashSeconds;
    if (muzzleFlash) {
        engine::Random& random = world().effectsRandom();
        muzzleFlash->transform().setLocalEulerAngles({0, 0, random.rangeFloat(0.0f, 90.0f)});
        const float size = random.rangeFloat(0.8f, 1.2f);
        muzzleFlash->transform().setLocalScale({size, size, size});
        muzzleFlash->setActive(true);
    }
    pose();
}

// Computed from the rest pose each time, so kicks never add up: at kick_ 0.5 the defaults give
// 0.03 back and 2.5 degrees up.
void FpsWeapon::pose() {
    engine::Transform& t = transform();
    t.setLocalPosition(restPosition_ - engine::Vec3{0, 0, recoilDistance * kick_});
    t.setLocalRotation(restRotation_ * engine::Quat::euler(-recoilDegrees * kick_, 0, 0));
}

void FpsWeapon::onLateUpdate() {
    // Checked before the early return below, so the flash still goes out when the kick has already
    // ended.
    if (muzzleFlash && muzzleFlash->activeSelf() && world().time() >= flashUntil_)
        muzzleFlash->setActive(false);
    if (kick_ <= 0.0f) return;
    const float dt = static_cast<float>(world().deltaTime());
    // Linear and independent of frame rate: with 0.15 s, a 0.03 s frame takes off 0.2. Zero
    // recoverSeconds snaps to rest instead of dividing by zero.
    kick_ = recoverSeconds > 0.0f ? std::max(0.0f, kick_ - dt / recoverSeconds) : 0.0f;
    pose();
}

void FpsWeapon::AddAmmo(int rounds) {
    // Summed in 64 bits: a gain near INT_MAX would overflow the int sum before the clamp.
    if (rounds > 0) ammo = int(std::min<int64_t>(maxAmmo, int64_t(ammo) + rounds));
}

} // namespace kit
