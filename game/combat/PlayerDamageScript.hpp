// game/combat/PlayerDamageScript.hpp — a damage value attached to an object; no game code reads it.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

class PlayerDamageScript : public engine::Component {
public:
    float damageAmt = 20.0f;

    static void reflect(engine::Reflector<PlayerDamageScript>& r);
};
