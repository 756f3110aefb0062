// game/wiring/ActivateAfter.hpp — a scene-data helper: activates objects a while after it becomes live.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

// Holds back what should not share the screen with something before it: a level's tip that would
// cover the intro's own texts waits out the intro this way. The wait is in game time (it holds while
// the game is paused) and begins again each time the helper becomes live; leaving before it ends
// activates nothing.
class ActivateAfter : public engine::Component {
public:
    engine::List<engine::Ref<engine::Object>> targets;
    float delay = 0.0f; // seconds

    static void reflect(engine::Reflector<ActivateAfter>& r);

protected:
    void onEnabled() override;

private:
    engine::Sequence activateLater();
};
