// game/combat/NaveMeshScript.hpp — a mover on the nav mesh that follows waypoints and halts for good
// once the player's bike comes within 30 units.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"

namespace engine {
template <class T>
class Reflector;
class NavAgent;
} // namespace engine

class NaveMeshScript : public engine::Component {
public:
    engine::List<engine::Ref<engine::Object>> target; // waypoints in travel order
    int Num = 0;
    engine::Ref<engine::NavAgent> agent; // the object's own, taken on the first frame
    engine::Ref<engine::Object> Player;  // the bike body, taken on the first frame

    static void reflect(engine::Reflector<NaveMeshScript>& r);

    void SetDestination(int num);

protected:
    void onFirstFrame() override;
    void onUpdate() override;
    void onTriggerEnter(const engine::Contact& c) override;
};
