// game/wiring/PlayFlowSelector.hpp — a scene-data helper of the play scene: activates the root of the
// play flow that the chosen game mode plays.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

// Modes 0 (chase) and 1 (free ride) play the mission flow, mode 2 the combat flow. Both roots are
// inactive in the scene data and this helper comes before them in the file, so only the chosen flow's
// components are ever created; the other root is left inactive. A mode with no flow activates
// nothing and writes one error line naming the helper's object.
class PlayFlowSelector : public engine::Component {
public:
    engine::Ref<engine::Object> missionRoot;
    engine::Ref<engine::Object> combatRoot;

    static void reflect(engine::Reflector<PlayFlowSelector>& r);

protected:
    void onCreated() override;
};
