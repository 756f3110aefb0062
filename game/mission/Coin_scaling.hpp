// game/mission/Coin_scaling.hpp — the coin image of a reward display: a move tween, then a punch of scale.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class Tween;
} // namespace engine

class Coin_scaling : public engine::Component {
public:
    engine::Ref<engine::Tween> move_forward_anim; // configured in the scene data
    bool check = false;                           // set on the first frame

    static void reflect(engine::Reflector<Coin_scaling>& r);

protected:
    void onFirstFrame() override;

private:
    engine::Sequence scaling();
};
