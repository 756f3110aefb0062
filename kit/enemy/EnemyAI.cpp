// kit/enemy/EnemyAI.cpp — chase and attack.
#include "kit/enemy/EnemyAI.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/nav/NavAgent.hpp"
#include "kit/fps/Health.hpp"

namespace kit {

namespace {
// One search of the scene per frame and tag, shared by every enemy of that frame.
struct TargetCache {
    // World, frame and tag together are the key for `found`; a difference in any one makes
    // findTarget search again.
    const engine::World* world = nullptr;
    int64_t frame = -1;
    std::string tag;
    engine::Ref<engine::Object> found;
};
// The static lives for the whole run, across worlds, which is why the key includes the world: a
// new one can reach the same frame number.
TargetCache& cache() {
    static TargetCache c;
    return c;
}
} // namespace

void EnemyAI::reflect(engine::Reflector<EnemyAI>& r) {
    r.field("targetTag", &EnemyAI::targetTag)
        .field("sightRange", &EnemyAI::sightRange)
        .field("attackRange", &EnemyAI::attackRange)
        .field("attackDamage", &EnemyAI::attackDamage)
        .field("attackInterval", &EnemyAI::attackInterval)
        .field("repathDistance", &EnemyAI::repathDistance)
        .field("standOff", &EnemyAI::standOff)
        .field("frontDegrees", &EnemyAI::frontDegrees);
}

void EnemyAI::onFirstFrame() {
    nextAttack_ = world().time() + attackInterval; // no blow in the frame it appears
}

// Returns the first active object with the tag in visiting order, not the nearest one. The cache
// has a single entry, so enemies with different tags that alternate within a frame replace each
// other's result and search again.
engine::Object* EnemyAI::findTarget() const {
    TargetCache& c = cache();
    if (c.world != &world() || c.frame != world().frameCount() || c.tag != targetTag) {
        c.world = &world();
        c.frame = world().frameCount();
        c.tag = targetTag;
        // Cleared before the visit, so a search without a match is remembered as null for the rest
        // of the frame.
        c.found = nullptr;
        world().visit([&](engine::Object& o) {
            if (!o.activeInHierarchy()) return true;
            if (o.compareTag(targetTag)) {
                c.found = &o;
                return false;
            }
            return true;
        });
    }
    return c.found.get();
}

namespace {
constexpr float kDegrees = 180.0f / 3.14159265f;
constexpr float kAroundStep = 40.0f; // degrees of the circle an enemy walks round in one leg
constexpr float kInView = 3.0f;      // degrees of slack on the edge of the cone for a halt

// The bearing of a flat direction about y, in degrees: 0 along +z, 90 along +x.
float bearingOf(engine::Vec3 v) {
    return std::atan2(v.x, v.z) * kDegrees;
}
engine::Vec3 alongBearing(float degrees) {
    return {std::sin(degrees / kDegrees), 0.0f, std::cos(degrees / kDegrees)};
}
// a - b wrapped into -180..180.
float turn(float a, float b) {
    return std::remainder(a - b, 360.0f);
}
} // namespace

float EnemyAI::offFacing(const engine::Object& target, engine::Vec3 here) const {
    const engine::Vec3 there = target.transform().position();
    const engine::Vec3 facing = target.transform().forward();
    return std::abs(turn(bearingOf(here - there), bearingOf(facing)));
}

// Far off, the stand itself: the way from the player to the enemy turned into the cone about the way
// the player faces, at the stand's distance. Near the player (within two strike ranges) the enemy goes
// round instead, one leg of the circle at the stand's distance at a time, so that coming from behind it
// never cuts across the player.
engine::Vec3 EnemyAI::standFor(const engine::Object& target, engine::Vec3 here) const {
    const engine::Vec3 there = target.transform().position();
    const float facing = bearingOf(target.transform().forward());
    const float bearing = bearingOf(here - there);
    const float off = turn(bearing, facing);
    const float wanted = facing + std::clamp(off, -frontDegrees, frontDegrees);
    float leg = wanted;
    if (engine::distance(here, there) <= 2.0f * attackRange)
        leg = bearing + std::clamp(turn(wanted, bearing), -kAroundStep, kAroundStep);
    return there + alongBearing(leg) * (attackRange * standOff);
}

void EnemyAI::onUpdate() {
    auto& agent = object().requireComponent<engine::NavAgent>();
    engine::Object* target = findTarget();
    const engine::Vec3 here = transform().position();
    if (!target || engine::distance(target->transform().position(), here) > sightRange) {
        agent.isStopped = true;
        return;
    }
    const engine::Vec3 there = target->transform().position();
    const float gap = engine::distance(there, here);
    if (gap <= attackRange) {
        if (world().time() >= nextAttack_) {
            nextAttack_ = world().time() + attackInterval;
            ++attacks_;
            if (Health* health = target->getComponentInParent<Health>()) health->TakeDamage(attackDamage);
        }
        // At its stand, or as near as the others let it: in view and not pushed in.
        if (gap >= attackRange * standOff - 0.1f && offFacing(*target, here) <= frontDegrees + kInView) {
            agent.isStopped = true;
            return;
        }
    }
    const engine::Vec3 stand = standFor(*target, here);
    agent.isStopped = false;
    // Re-plan when the stand has moved far enough, or when the enemy has come to its last destination
    // while the stand lies a little further on (the next leg round the player).
    const bool moved = engine::distance(stand, lastDestination_) > repathDistance;
    const bool arrived = engine::distance(here, lastDestination_) < 0.5f * repathDistance &&
                         engine::distance(stand, lastDestination_) > 0.05f;
    if (!hasDestination_ || moved || arrived) {
        if (agent.setDestination(stand)) {
            lastDestination_ = stand;
            hasDestination_ = true;
        }
    }
}

} // namespace kit
