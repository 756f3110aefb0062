// kit/enemy/EnemyBomb.hpp — a dropped bomb: explodes after its fuse, or when shot, hurting what is near.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/data/TemplateRef.hpp"

namespace engine {
template <class T>
class Reflector;
}

namespace kit {

// The fuse starts when the bomb first becomes live. On explosion every object with `targetTag` within
// `radius` takes `damage` through its
// nearest Health, `blastEffect` is placed where the bomb was, and the bomb is destroyed (leaving its
// group). A Health on the bomb can bind its onHealthZero to Explode, so that shooting it sets it off.
class EnemyBomb : public engine::Component {
public:
    float fuseSeconds = 4.0f;
    float radius = 5.0f;
    float damage = 30.0f;
    std::string targetTag = "Player";
    engine::TemplateRef blastEffect;
    float effectSeconds = 1.5f;

    static void reflect(engine::Reflector<EnemyBomb>& r);

    void Explode();
    bool exploded() const { return exploded_; }

protected:
    void onCreated() override;

private:
    engine::Sequence fuse();
    bool exploded_ = false;
};

} // namespace kit
