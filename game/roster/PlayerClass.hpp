// game/roster/PlayerClass.hpp — one entry of the character roster: its showcase model and its price.
#pragma once
#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
template <class T>
class Reflector;
}

struct PlayerClass {
    engine::Ref<engine::Object> PlayerObject; // exactly the shown entry's model is active
    int PlayerPrice = 0;                      // coins

    static void reflect(engine::Reflector<PlayerClass>& r);
};
