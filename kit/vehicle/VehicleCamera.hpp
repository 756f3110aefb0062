// kit/vehicle/VehicleCamera.hpp — a chase camera that follows a vehicle from behind and above.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vec3.hpp"
#include "kit/camera/CameraShake.hpp"

namespace engine {
class Object;
template <class T>
class Reflector;
} // namespace engine

namespace kit {

// Placed on the object that holds the Camera (it moves its own object). In the late-frame pass, after
// the vehicle has been driven and physics has moved it:
//  - the wanted place is `distance` behind the target along its flattened forward and `height` above;
//  - the camera approaches it exponentially, 1 - exp(-smoothing * dt) of the way each frame in game
//    time (so a pause holds it; smoothing 0 snaps), and it snaps there on its first frame;
//  - a ray from the target's pivot (its origin raised by `pivotHeight`) to that place stops at the
//    first solid collider that is not part of the target: the camera is pulled in front of it by
//    `wallMargin`, so a house between the two never hides the vehicle or puts the camera inside it;
//  - it never comes nearer the pivot than `minDistance` (so never inside the target);
//  - it looks at the pivot moved `lookAhead` metres along the target's forward;
//  - a shake (an impact's jolt) is added on top of that place, from the world's effects stream; the
//    follow carries on from the unshaken place.
class VehicleCamera : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    float distance = 7.0f;
    float height = 3.0f;
    float lookAhead = 4.0f;
    float smoothing = 6.0f;   // 1/s
    float pivotHeight = 1.0f; // m above the target's origin that the camera looks from and at
    float wallMargin = 0.3f;  // m kept between the camera and a wall it was pulled in front of
    float minDistance = 1.5f; // m from the pivot

    static void reflect(engine::Reflector<VehicleCamera>& r);

    // Puts the camera where it wants to be now, with no smoothing (after a teleport of the target).
    void snap();
    // Jolts the camera by up to `amplitude` metres, dying down over a fraction of a second.
    void shake(float amplitude);
    const CameraShake& shaking() const { return shake_; }

protected:
    void onEnabled() override;
    void onLateUpdate() override;

private:
    void follow(float blend);

    bool placed_ = false;
    CameraShake shake_;
    engine::Vec3 rest_{}; // where the follow put the camera, before the shake
};

} // namespace kit
