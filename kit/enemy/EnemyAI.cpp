// kit/enemy/EnemyAI.cpp — chase and attack.
#include "kit/enemy/EnemyAI.hpp"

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
        .field("repathDistance", &EnemyAI::repathDistance);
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

// Each update takes one of three paths: without a target in sightRange the agent stops, within
// attackRange it stops and strikes when the timer allows, and in between it chases.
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
        agent.isStopped = true;
        if (world().time() >= nextAttack_) {
            // Counted from the current time, so missed blows are not made up: with an interval of
            // 1.5, a blow at 10.2 allows the next from 11.7. The wait starts even if the target
            // has no Health.
            nextAttack_ = world().time() + attackInterval;
            ++attacks_;
            if (Health* health = target->getComponentInParent<Health>()) health->TakeDamage(attackDamage);
        }
        return;
    }
    agent.isStopped = false;
    // With a repathDistance of 2, a target that moved 1.5 from the last accepted destination
    // causes no new path request.
    if (!hasDestination_ || engine::distance(there, lastDestination_) > repathDistance) {
        // A refused destination is not recorded, so a later frame can ask again.
        if (agent.setDestination(there)) {
            lastDestination_ = there;
            hasDestination_ = true;
        }
    }
}

} // namespace kit
