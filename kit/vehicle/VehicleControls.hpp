// kit/vehicle/VehicleControls.hpp — on-screen touch buttons, desktop keys and a game controller that
// drive a vehicle.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Button;
template <class T>
class Reflector;
} // namespace engine

namespace kit {

class VehicleController;

// Every frame while live it writes the vehicle's throttle, steer and brake from what is held now:
//  - the four UI buttons, each held while a touch that began on it stays over it (Button::isHeld);
//    a button left empty is simply not there (a desktop layout may have none);
//  - on a desktop, the arrow keys and WASD (up/W throttle, down/S brake then reverse, left/A and
//    right/D steer) and space for the brake;
//  - a game controller, as racing games lay one out: the right trigger (or A) is the throttle, the
//    left trigger (or B) brakes then reverses, the left stick steers; the d-pad acts as the arrow
//    keys and X as space. Triggers and the stick give part throttle and part steer; a button held
//    beside them gives the whole (useKeys covers the pad too).
// Opposite controls held together cancel (left and right: straight on). The brake/reverse button
// acts like the down key: the vehicle brakes while it rolls forward and reverses once stopped.
// When it stops being live it lets go: the vehicle's inputs are zeroed, so a vehicle whose controls
// were switched off rolls to a stop rather than driving on with the last input.
class VehicleControls : public engine::Component {
public:
    engine::Ref<VehicleController> vehicle;
    engine::Ref<engine::Button> throttleButton;
    engine::Ref<engine::Button> brakeButton; // brake, then reverse
    engine::Ref<engine::Button> leftButton;
    engine::Ref<engine::Button> rightButton;
    bool useKeys = true;

    static void reflect(engine::Reflector<VehicleControls>& r);

protected:
    void onUpdate() override;
    void onDisabled() override;
};

} // namespace kit
