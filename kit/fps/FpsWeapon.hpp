// kit/fps/FpsWeapon.hpp — one hitscan weapon of the on-foot player: ammunition, rate of fire, damage.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/data/TemplateRef.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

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
// Each shot also shows `muzzleFlash` (a child at the muzzle, off between shots) for flashSeconds, turned
// and sized at random from the world's effects stream, and kicks the gun back by recoilDistance and up by
// recoilDegrees from where the scene put it, easing back over recoverSeconds. Presentation only: the
// ray leaves from `aim`, never from the kicked gun.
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
    engine::Ref<engine::Object> muzzleFlash;
    float flashSeconds = 0.06f;
    float recoilDistance = 0.06f;
    float recoilDegrees = 5.0f;
    float recoverSeconds = 0.15f;

    static void reflect(engine::Reflector<FpsWeapon>& r);

    // One shot when the gun is live, has a round and its interval has passed; true when it fired.
    bool Fire();
    void AddAmmo(int rounds);
    int shotsFired() const { return shots_; }
    float kick() const { return kick_; } // 1 right after a shot, 0 at rest

protected:
    void onCreated() override;
    void onDisabled() override;
    void onLateUpdate() override;

private:
    void castRay();
    void showShot();
    void pose();

    engine::Vec3 restPosition_;
    engine::Quat restRotation_;
    float kick_ = 0.0f;
    double flashUntil_ = 0.0;
    double nextShot_ = 0.0;
    int shots_ = 0;
};

} // namespace kit
