// game/combat/PlayerTrigerScript.hpp — the finish: the bike or the on-foot player entering it wins.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

class PlayerTrigerScript : public engine::Component {
public:
    static void reflect(engine::Reflector<PlayerTrigerScript>& r);

protected:
    void onTriggerEnter(const engine::Contact& c) override;
};
