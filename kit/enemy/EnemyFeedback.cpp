// kit/enemy/EnemyFeedback.cpp — the flinch, the hit sound and the falling burst.
#include "kit/enemy/EnemyFeedback.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/Reflector.hpp"
#include "kit/fps/Health.hpp"

namespace kit {

// Compares the Health on the same object with the value kept from the frame before, and turns a
// drop into either a flinch or a one-time fall. onCreated records the starting health and the
// body's rest rotation, the two baselines onLateUpdate works from. A flinch is a fraction set to 1
// by a hit and run down each frame, which scales a rotation laid over the rest pose.
void EnemyFeedback::reflect(engine::Reflector<EnemyFeedback>& r) {
    r.field("body", &EnemyFeedback::body)
        .field("hitSound", &EnemyFeedback::hitSound)
        .field("animator", &EnemyFeedback::animator)
        .field("flinchDegrees", &EnemyFeedback::flinchDegrees)
        .field("flinchSeconds", &EnemyFeedback::flinchSeconds)
        .field("deathEffect", &EnemyFeedback::deathEffect)
        .field("effectSeconds", &EnemyFeedback::effectSeconds);
}

Health* EnemyFeedback::health() const {
    return object().getComponent<Health>();
}

void EnemyFeedback::onCreated() {
    if (body) bodyRest_ = body->transform().localRotation();
    // Without this baseline, damage taken before the first late update would pass unnoticed.
    if (const Health* h = health()) lastHealth_ = h->health;
}

void EnemyFeedback::onLateUpdate() {
    const Health* h = health();
    // After the fall nothing below runs again, so there is one burst and the detached body is left
    // alone.
    if (!h || fell_) return;
    if (h->health < lastHealth_) {
        if (h->health <= 0.0f) {
            fell_ = true;
            if (!deathEffect.empty()) {
                engine::Object* burst =
                    engine::instantiate(deathEffect, transform().position(), engine::Quat::identity());
                world().destroy(burst, effectSeconds);
            }
            if (animator && body) {
                animator->play("fall", 0.1f);
                body->setParent(nullptr);
                world().destroy(body.get(), effectSeconds);
            }
        } else {
            ++hits_;
            flinch_ = 1.0f;
            flinchSide_ = world().effectsRandom().rangeFloat(-0.5f, 0.5f);
            if (hitSound) hitSound->play();
            if (animator) animator->restart("hit");
        }
    }
    // Taken on a rise too, so that after healing the next drop is measured from the healed value.
    lastHealth_ = h->health;
    if (!body) return;
    const float dt = static_cast<float>(world().deltaTime());
    // With flinchSeconds 0.25 and a frame of 0.05 s, each frame takes off 0.2.
    if (flinch_ > 0.0f && flinchSeconds > 0.0f) flinch_ = std::max(0.0f, flinch_ - dt / flinchSeconds);
    // Rocked back (about the feet, as the look's rotation is) and a little to one side.
    const float a = flinchDegrees * flinch_;
    // Built from the rest rotation each time, so repeated flinches cannot add up to a lasting
    // tilt.
    body->transform().setLocalRotation(bodyRest_ * engine::Quat::euler(-a, 0.0f, a * flinchSide_));
}

} // namespace kit
