// game/mission/Enemy_Damage.hpp — the contact sensor on an enemy vehicle: a collision with the player
// reaches the chase bar.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

class Enemy_Damage : public engine::Component {
public:
    static void reflect(engine::Reflector<Enemy_Damage>& r);

protected:
    void onCollisionBegin(const engine::Contact& contact) override;
};
