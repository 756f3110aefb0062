// game/combat/LevelGunController.hpp — arms the on-foot player with the third weapon on its first frame.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"

namespace engine {
template <class T>
class Reflector;
}

class LevelGunController : public engine::Component {
public:
    engine::List<engine::Ref<engine::Object>> Guns; // at least three
    engine::Ref<engine::Object> UnarmdObj;

    static void reflect(engine::Reflector<LevelGunController>& r);

    // Bound to controls in the scene data; reloading and aiming belong to the on-foot kit's weapons.
    void ReloadOrBulletsFunction();
    void AutoAimingFunction();

protected:
    void onFirstFrame() override;
};
