// game/mission/CoinCollectionScript.hpp — a one-time coin: +10 with a sound, then gone for the scene.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

// On an object with a trigger volume; taken by the player's vehicle or the bike.
class CoinCollectionScript : public engine::Component {
public:
    static void reflect(engine::Reflector<CoinCollectionScript>& r);

protected:
    void onTriggerEnter(const engine::Contact& contact) override;
};
