// kit/enemy/EnemyAI.cpp — chase and attack.
#include "kit/enemy/EnemyAI.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/math/Quat.hpp"
#include "engine/nav/NavAgent.hpp"
#include "kit/fps/Health.hpp"

namespace kit {

namespace {
// One search of the scene per frame and tag, shared by every enemy of that frame.
struct TargetCache {
    const engine::World* world = nullptr;
    int64_t frame = -1;
    std::string tag;
    engine::Ref<engine::Object> found;
};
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

engine::Object* EnemyAI::findTarget() const {
    TargetCache& c = cache();
    if (c.world != &world() || c.frame != world().frameCount() || c.tag != targetTag) {
        c.world = &world();
        c.frame = world().frameCount();
        c.tag = targetTag;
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

engine::Vec3 EnemyAI::standFor(const engine::Object& target, engine::Vec3 here) const {
    const engine::Vec3 there = target.transform().position();
    engine::Vec3 facing = target.transform().forward();
    facing.y = 0;
    engine::Vec3 towards = here - there;
    towards.y = 0;
    if (towards.length() < 1e-4f) towards = facing;
    if (facing.length() < 1e-4f) facing = towards;
    facing = facing.normalized();
    towards = towards.normalized();
    // Turn `towards` into the cone about `facing`, keeping the side it is on.
    const float limit = frontDegrees * 3.14159265f / 180.0f;
    const float off = std::acos(std::clamp(dot(facing, towards), -1.0f, 1.0f));
    if (off > limit) {
        const engine::Vec3 a = engine::Quat::axisAngle(engine::Vec3::up(), frontDegrees) * facing;
        const engine::Vec3 b = engine::Quat::axisAngle(engine::Vec3::up(), -frontDegrees) * facing;
        towards = (dot(a, towards) >= dot(b, towards) ? a : b).normalized();
    }
    return there + towards * (attackRange * standOff);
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
    const engine::Vec3 stand = standFor(*target, here);
    if (gap <= attackRange) {
        if (world().time() >= nextAttack_) {
            nextAttack_ = world().time() + attackInterval;
            ++attacks_;
            if (Health* health = target->getComponentInParent<Health>()) health->TakeDamage(attackDamage);
        }
        if (gap >= attackRange * standOff) {
            agent.isStopped = true;
            return;
        }
    }
    agent.isStopped = false;
    if (!hasDestination_ || engine::distance(stand, lastDestination_) > repathDistance) {
        if (agent.setDestination(stand)) {
            lastDestination_ = stand;
            hasDestination_ = true;
        }
    }
}

} // namespace kit
