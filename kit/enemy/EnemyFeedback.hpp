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
} // namespace engine

namespace kit {

class Health;

// Beside the enemy's Health, looked at once per frame after every shot of the frame: a drop that leaves
// the enemy standing is a hit (hitSound plays and `body`, the enemy's look, rocks back by up to
// flinchDegrees, sideways at random from the world's effects stream, and settles over flinchSeconds);
// a drop to zero is its fall: `deathEffect` (a burst that carries its own sound, so that it outlives
// the enemy that its Health removes at the end of the frame) is placed where the enemy stood and
// removed after effectSeconds. Presentation only: the enemy's health and its strikes are untouched.
class EnemyFeedback : public engine::Component {
public:
    engine::Ref<engine::Object> body;
    engine::Ref<engine::AudioSource> hitSound;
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
