// game/wiring/PlayerVehicleBinder.hpp — a scene-data helper of the mission flow: points the one vehicle
// camera, the one set of on-screen controls and the minimap at the vehicle of the chosen character.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

namespace kit {
class Minimap;
class TargetPointer;
class VehicleCamera;
class VehicleControls;
} // namespace kit

// The play content holds one vehicle per character but one camera, one control panel and one minimap;
// the scene data cannot know which vehicle will play, so this binds them on the first frame:
// vehicles[CurrentPlayer] becomes the camera's and the minimap's target and the controls' vehicle, and
// in the chase mode the level's enemy (chased[Level]) becomes the minimap's one marker and the pointer's
// target, measured from the vehicle. In the free
// mode the minimap shows no marker. With the sound switch off, the chosen vehicle's own sources are muted.
//
// The vehicles differ in top speed (a tractor is slow), so a runaway paced for one would be out of
// reach of the tractor and caught at once by the car. With `paceReference` set, the chase levels'
// runaways are paced for a chaser of that top speed: the level's runaway drives at its data's
// target and corner speeds times the chosen vehicle's top speed over paceReference, so each chase
// takes about as long whoever drives.
class PlayerVehicleBinder : public engine::Component {
public:
    engine::List<engine::Ref<engine::Object>> vehicles; // indexed by CharacterSelection::CurrentPlayer
    engine::Ref<kit::VehicleCamera> vehicleCamera;
    engine::Ref<kit::VehicleControls> controls;
    engine::Ref<kit::Minimap> minimap;
    engine::Ref<kit::TargetPointer> pointer;          // empty: none
    engine::List<engine::Ref<engine::Object>> chased; // the enemy vehicle of each level
    float paceReference = 0.0f;                       // m/s; 0: the runaways keep the speeds of their data

    static void reflect(engine::Reflector<PlayerVehicleBinder>& r);

protected:
    void onFirstFrame() override;

private:
    static void muteSounds(engine::Object& o);
};
