// game/combat/ParticleCollisionScript.hpp — logs each particle trigger report of its object.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

class ParticleCollisionScript : public engine::Component {
public:
    // The particle system of this object, taken on the first frame: the first component registered as
    // "ParticleSystem" (held as a plain component, since nothing here drives it).
    engine::Ref<engine::Component> part;

    static void reflect(engine::Reflector<ParticleCollisionScript>& r);

protected:
    void onFirstFrame() override;
    void onParticleCollision(const engine::Contact& c) override;
};
