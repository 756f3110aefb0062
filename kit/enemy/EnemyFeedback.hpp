// kit/enemy/EnemyFeedback.hpp — what a hit on an enemy and its fall look and sound like.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/TemplateRef.hpp"
#include "engine/math/Quat.hpp"

namespace engine {
template <class T>
class Reflector;
class AudioSource;
class Animator;
} // namespace engine

namespace kit {

class Health;

// Beside the enemy's Health, looked at once per frame after every shot of the frame: a drop that leaves
// the enemy standing is a hit (hitSound plays and `body`, the enemy's look, rocks back by up to
// flinchDegrees, sideways at random from the world's effects stream, and settles over flinchSeconds);
// a drop to zero is its fall: `deathEffect` (a burst that carries its own sound, so that it outlives
// the enemy that its Health removes at the end of the frame) is placed where the enemy stood and
// removed after effectSeconds. With an `animator` on the look, a hit plays its "hit" clip from the
// start, and the fall plays "fall": the look is then carried off the enemy (re-parented to the scene
// root where it stands, so that the enemy's removal does not take it along) and removed with the
// burst, so that the fall is seen to its end. Presentation only: the enemy's health and its strikes
// are untouched.
class EnemyFeedback : public engine::Component {
public:
    engine::Ref<engine::Object> body;
    engine::Ref<engine::AudioSource> hitSound;
    engine::Ref<engine::Animator> animator; // on `body`; optional
    float flinchDegrees = 14.0f;
    float flinchSeconds = 0.25f;
    engine::TemplateRef deathEffect;
    float effectSeconds = 1.5f;

    static void reflect(engine::Reflector<EnemyFeedback>& r);

    int hitsSeen() const { return hits_; }
    bool fell() const { return fell_; }

protected:
    void onCreated() override;
    void onLateUpdate() override;

private:
    Health* health() const;

    engine::Quat bodyRest_;
    float lastHealth_ = 0.0f;
    float flinch_ = 0.0f; // 1 right after a hit, 0 at rest
    float flinchSide_ = 0.0f;
    int hits_ = 0;
    bool fell_ = false;
};

} // namespace kit
