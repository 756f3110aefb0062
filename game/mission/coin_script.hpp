// game/mission/coin_script.hpp — a respawning coin: +5 for the player, confetti, back after a while.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

// On an object with a trigger volume. It does not look at whether its coin is shown: a new "Player"
// entry while the coin is hidden pays again and begins a further respawn sequence.
class coin_script : public engine::Component {
public:
    float time = 0.0f; // seconds hidden after the confetti has gone
    engine::Ref<engine::Object> coin;
    engine::Ref<engine::Object> confetti; // inactive until the coin is taken

    static void reflect(engine::Reflector<coin_script>& r);

protected:
    void onTriggerEnter(const engine::Contact& contact) override;

private:
    engine::Sequence respawn();
};
