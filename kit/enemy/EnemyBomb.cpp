// kit/enemy/EnemyBomb.cpp — fuse and blast.
#include "kit/enemy/EnemyBomb.hpp"

#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/Reflector.hpp"
#include "kit/fps/Health.hpp"

namespace kit {

// Starts a fuse when the bomb is created and ends in Explode, which other objects can also call by
// name through the reflected method. Whichever call comes first sets exploded_, so the blast
// happens once. Explode collects its targets, damages them, places the effect and then destroys
// the bomb's own object.
void EnemyBomb::reflect(engine::Reflector<EnemyBomb>& r) {
    r.field("fuseSeconds", &EnemyBomb::fuseSeconds)
        .field("radius", &EnemyBomb::radius)
        .field("damage", &EnemyBomb::damage)
        .field("targetTag", &EnemyBomb::targetTag)
        .field("blastEffect", &EnemyBomb::blastEffect)
        .field("effectSeconds", &EnemyBomb::effectSeconds);
    r.method("Explode", &EnemyBomb::Explode);
}

void EnemyBomb::onCreated() {
    start(fuse(), "fuse");
}

engine::Sequence EnemyBomb::fuse() {
    co_await wait(fuseSeconds);
    Explode();
}

void EnemyBomb::Explode() {
    if (exploded_) return;
    exploded_ = true;
    const engine::Vec3 here = transform().position();
    std::vector<engine::Object*> hit;
    world().visit([&](engine::Object& o) {
        if (o.activeInHierarchy() && o.compareTag(targetTag) &&
            engine::distance(o.transform().position(), here) <= radius)
            hit.push_back(&o);
        return true;
    });
    // Damage waits until the visit is over, because TakeDamage runs onHealthZero calls and may
    // destroy objects, which could change the world while it is being walked.
    for (engine::Object* o : hit)
        if (Health* health = o->getComponentInParent<Health>()) health->TakeDamage(damage);
    if (!blastEffect.empty()) {
        engine::Object* effect = engine::instantiate(blastEffect, here, engine::Quat::identity());
        world().destroy(effect, effectSeconds);
    }
    world().destroy(&object());
}

} // namespace kit
