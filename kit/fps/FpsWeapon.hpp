// kit/fps/FpsWeapon.hpp — one hitscan weapon of the on-foot player: ammunition, rate of fire, damage.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/data/TemplateRef.hpp"

namespace engine {
template <class T>
class Reflector;
}

namespace kit {

// Placed on a gun object; only a live gun (its object active) fires, so switching guns is switching
// their objects on and off. A shot is a ray from `aim` (the camera, say; empty: this object) along
// its forward direction: the first solid collider within `range` is hit, and the nearest Health on
// it or above it takes `damage`. `hitEffect` (a small particle burst) is placed at the hit point and
// removed after effectSeconds.
class FpsWeapon : public engine::Component {
public:
    float damage = 25.0f;
    float range = 100.0f;
    float fireInterval = 0.25f; // seconds between two shots
    int ammo = 30;              // rounds left
    int maxAmmo = 120;          // pickups fill up to this
    engine::Ref<engine::Object> aim;
    engine::TemplateRef hitEffect;
    float effectSeconds = 1.0f;

    static void reflect(engine::Reflector<FpsWeapon>& r);

    // One shot when the gun is live, has a round and its interval has passed; true when it fired.
    bool Fire();
    void AddAmmo(int rounds);
    int shotsFired() const { return shots_; }

private:
    double nextShot_ = 0.0;
    int shots_ = 0;
};

} // namespace kit
