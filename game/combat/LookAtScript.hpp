// game/combat/LookAtScript.hpp — turns its object once, on the first frame, to face Enemy.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

class LookAtScript : public engine::Component {
public:
    engine::Ref<engine::Object> Enemy;

    static void reflect(engine::Reflector<LookAtScript>& r);

protected:
    void onFirstFrame() override;
};
