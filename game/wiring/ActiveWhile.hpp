// game/wiring/ActiveWhile.hpp — a scene-data helper: one object shown exactly while another is live.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

// For controls that belong to a state the game switches by another object: the bike's buttons while
// the bike is out, not while its rider is on foot. Checked in every late frame, after the game's own
// switches of the frame, so the controls change in the same frame. The helper acts only while it is
// live itself: put it on the panel that holds `target`, and hiding the panel hides both.
class ActiveWhile : public engine::Component {
public:
    engine::Ref<engine::Object> target;
    engine::Ref<engine::Object> source;

    static void reflect(engine::Reflector<ActiveWhile>& r);

protected:
    void onEnabled() override;
    void onLateUpdate() override;
};
