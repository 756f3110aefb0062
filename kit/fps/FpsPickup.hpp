// kit/fps/FpsPickup.hpp — a health or ammunition gain taken by the on-foot player through a trigger.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

namespace kit {

// On a pickup's trigger volume. The first entry of an object tagged "Player" heals the nearest Health
// on or above that object by healthGain and gives ammoGain rounds through its FpsShooter; the pickup
// gives once (removing the pickup object is the scene's business).
class FpsPickup : public engine::Component {
public:
    float healthGain = 0.0f;
    int ammoGain = 0;

    static void reflect(engine::Reflector<FpsPickup>& r);

    bool taken() const { return taken_; }

protected:
    void onTriggerEnter(const engine::Contact& c) override;

private:
    bool taken_ = false;
};

} // namespace kit
