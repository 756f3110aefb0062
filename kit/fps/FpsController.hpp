// kit/fps/FpsController.hpp — the on-foot player's movement: walk, look, jump, by touch, keys and mouse,
// or a game controller.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/math/Vec2.hpp"

namespace engine {
template <class T>
class Reflector;
}

namespace kit {

// Controls, read every frame from the world's Input:
//  - touch (and the mouse, which acts as a touch): a finger that goes down on the left half of the
//    screen (inside `stickZone`'s rectangle when one is set: the zone keeps the stick clear of the ad
//    views) is a stick — its offset from where it went down, over stickRadius, walks; a finger that
//    goes down on the right half drags the view (yaw on this object, pitch on `pitchPivot`); a finger
//    that goes down on something of the UI that takes touches (a fire or jump button) is neither;
//  - keys: W A S D or the arrows walk, space jumps;
//  - a game controller: the left stick walks (part way for a part push), the right stick turns the
//    view at padLookDegreesPerSecond when pushed all the way, the d-pad walks as the arrows do, A jumps.
// The object's position is the feet. Gravity and landing come from a downward ray against the physics
// world (the object's own colliders are skipped); without a physics system the player stays at its
// height. A kinematic Rigidbody on the object is moved with movePosition, so triggers see the player.
class FpsController : public engine::Component {
public:
    float moveSpeed = 5.0f; // m/s
    float lookDegreesPerPixel = 0.15f;
    float padLookDegreesPerSecond = 150.0f;
    float jumpSpeed = 6.0f;     // m/s upwards
    float gravity = 20.0f;      // m/s²
    float stickRadius = 150.0f; // reference pixels for full speed
    float minPitch = -60.0f;
    float maxPitch = 60.0f;
    engine::Ref<engine::Object> pitchPivot; // the camera's pivot; empty: no pitch
    engine::Ref<engine::Object> stickZone;  // a UI object; empty: the whole left half

    static void reflect(engine::Reflector<FpsController>& r);

    void Jump(); // for an on-screen jump button
    bool grounded() const { return grounded_; }
    engine::Vec2 moveInput() const { return move_; }
    // The touch stick as held: where its finger went down and how far it is pushed (reference pixels,
    // at most stickRadius), for a view of the stick.
    bool stickHeld() const { return stickFinger_ >= 0; }
    engine::Vec2 stickOrigin() const { return stickOrigin_; }
    engine::Vec2 stickOffset() const { return stickOffset_; }

protected:
    void onEnabled() override;
    void onUpdate() override;

private:
    void readControls();
    bool inStickZone(engine::Vec2 point) const;
    float groundBelow(engine::Vec3 feet, bool& found) const;

    engine::Vec2 move_;     // x strafe, y forward, each -1..1
    float yawDelta_ = 0.0f; // degrees this frame
    float pitchDelta_ = 0.0f;
    float pitch_ = 0.0f;
    float verticalSpeed_ = 0.0f;
    bool grounded_ = false;
    bool jumpRequested_ = false;
    int stickFinger_ = -1;
    engine::Vec2 stickOrigin_;
    engine::Vec2 stickOffset_;
    int lookFinger_ = -1;
};

} // namespace kit
