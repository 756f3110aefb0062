// game/wiring/ModeSwitch.hpp — a scene-data helper: activates the object of the current game mode.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

// byMode[ModeNum] is activated when this helper is created, and every other entry of the list is
// deactivated (one object may stand in several entries: modes that share a panel). Entries start
// inactive in the scene data, so their components are created only for the mode that shows them;
// placing the helper after the canvas that holds them lets that canvas be created first. A mode outside the
// list activates nothing and writes one error line naming the helper's object.
class ModeSwitch : public engine::Component {
public:
    engine::List<engine::Ref<engine::Object>> byMode;

    static void reflect(engine::Reflector<ModeSwitch>& r);

protected:
    void onCreated() override;
};
