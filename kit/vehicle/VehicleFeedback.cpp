// kit/vehicle/VehicleFeedback.cpp — engine pitch, dust and crashes from the vehicle's speed and contacts.
#include "kit/vehicle/VehicleFeedback.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Contact.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "kit/vehicle/VehicleCamera.hpp"
#include "kit/vehicle/VehicleController.hpp"

namespace kit {

namespace {
// A contact normal steeper than this (its up part, the normal being unit) is ground, not a wall.
constexpr float kGroundNormalUp = 0.6f;
} // namespace

void VehicleFeedback::reflect(engine::Reflector<VehicleFeedback>& r) {
    r.field("vehicle", &VehicleFeedback::vehicle)
        .field("engineSound", &VehicleFeedback::engineSound)
        .field("idlePitch", &VehicleFeedback::idlePitch)
        .field("topPitch", &VehicleFeedback::topPitch)
        .field("dust", &VehicleFeedback::dust)
        .field("dustRate", &VehicleFeedback::dustRate)
        .field("dustSpeed", &VehicleFeedback::dustSpeed)
        .field("crashSound", &VehicleFeedback::crashSound)
        .field("crashSpeed", &VehicleFeedback::crashSpeed)
        .field("shakePerSpeed", &VehicleFeedback::shakePerSpeed)
        .field("crashGap", &VehicleFeedback::crashGap);
}

VehicleController& VehicleFeedback::driven() const {
    if (vehicle) return *vehicle;
    return object().requireComponent<VehicleController>();
}

void VehicleFeedback::onEnabled() {
    if (engineSound) {
        engineSound->loop = true;
        engineSound->setPitch(idlePitch);
        if (!engineSound->isPlaying()) engineSound->play();
    }
}

void VehicleFeedback::onDisabled() {
    if (engineSound) engineSound->stop();
}

void VehicleFeedback::onUpdate() {
    VehicleController& v = driven();
    const float top = std::max(v.maxSpeed, 0.1f);
    const float share = std::clamp(v.groundSpeed() / top, 0.0f, 1.0f);
    if (engineSound) engineSound->setPitch(idlePitch + (topPitch - idlePitch) * share);
    const bool raising = v.grounded() && v.groundSpeed() > dustSpeed;
    for (const auto& system : dust)
        if (system) system->emissionRate = raising ? dustRate * share : 0.0f;
}

VehicleCamera* VehicleFeedback::chaseCamera() const {
    // Looked up on a crash only, which is rare: the camera that follows this vehicle, if one is live.
    for (VehicleCamera* camera : world().findAll<VehicleCamera>())
        if (camera->target.get() == &object()) return camera;
    return nullptr;
}

void VehicleFeedback::onCollisionBegin(const engine::Contact& contact) {
    if (contact.relativeSpeed < crashSpeed) return;
    if (contact.normal.y > kGroundNormalUp) return; // landing on the road or a ramp
    if (engine::Object* other = contact.other.get()) {
        const auto* body = other->getComponent<engine::Rigidbody>();
        if (body && !body->isKinematic) return; // another vehicle: a ram, not a crash
    }
    if (world().time() - lastCrash_ < crashGap) return;
    lastCrash_ = world().time();
    ++crashes_;
    if (crashSound) crashSound->play();
    if (VehicleCamera* camera = chaseCamera()) camera->shake(shakePerSpeed * contact.relativeSpeed);
}

} // namespace kit
