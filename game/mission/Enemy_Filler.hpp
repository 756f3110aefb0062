// game/mission/Enemy_Filler.hpp — the chase bar: emptied by catching the level's enemy vehicle, which
// freezes both vehicles and starts the end cut-scene.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class Image;
} // namespace engine

class Enemy_Filler : public engine::Component {
public:
    engine::Ref<engine::Image> loadBarImage; // its fill fraction is the displayed amount
    float CurrentAmount = 9.0f;

    // The chase bar of the play scene loaded last; set when created.
    static engine::Ref<Enemy_Filler> _instance;

    static void reflect(engine::Reflector<Enemy_Filler>& r);

    void DamageFiller();

protected:
    void onCreated() override;
};
