// game/combat/PlayerHealthOrAmoScript.hpp — a pickup's trigger: the player's touch sounds it and
// removes the whole pickup half a second later.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

// The gain itself belongs to the on-foot kit's pickup component on the same trigger.
class PlayerHealthOrAmoScript : public engine::Component {
public:
    static void reflect(engine::Reflector<PlayerHealthOrAmoScript>& r);

protected:
    void onTriggerEnter(const engine::Contact& c) override;

private:
    engine::Sequence DelayDestroyObj();
};
