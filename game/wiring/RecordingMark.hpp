// game/wiring/RecordingMark.hpp — a scene-data helper: a pause panel's control that marks a recorded run.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
}

// Placed on a button of each play flow's pause panel. While the run is recorded (--record) the button
// shows and Mark writes "something is wrong here" into the recording at its frame, as F9 does; in any
// other run the button is hidden, since it would do nothing.
class RecordingMark : public engine::Component {
public:
    static void reflect(engine::Reflector<RecordingMark>& r);

    void Mark();

protected:
    void onEnabled() override;
};
