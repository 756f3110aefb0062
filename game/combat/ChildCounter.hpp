// game/combat/ChildCounter.hpp — the enemy-group counter: reports the victory while its object is empty.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

// Disabled in the scene data until the spawner or an encounter switches it on.
class ChildCounter : public engine::Component {
public:
    static void reflect(engine::Reflector<ChildCounter>& r);

protected:
    void onUpdate() override;
};
