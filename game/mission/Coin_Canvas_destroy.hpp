// game/mission/Coin_Canvas_destroy.hpp — removes its reward display 3 s of game time after it appears.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

class Coin_Canvas_destroy : public engine::Component {
public:
    static void reflect(engine::Reflector<Coin_Canvas_destroy>& r);

protected:
    void onFirstFrame() override;

private:
    engine::Sequence destroyLater();
};
