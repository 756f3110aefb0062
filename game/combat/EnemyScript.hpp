// game/combat/EnemyScript.hpp — an enemy encounter: within 20 units the player gets off the bike and
// the encounter's enemies are spawned, once, under the enemy-group counter.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/data/TemplateRef.hpp"

namespace engine {
template <class T>
class Reflector;
}
class LevelManager;

class EnemyScript : public engine::Component {
public:
    engine::Ref<engine::Object> PLayerObj; // the bike body, taken on the first frame
    engine::Ref<LevelManager> levelManager;
    float dist = 0.0f;
    bool OneTIme = false;
    engine::List<engine::Ref<engine::Object>> SpwanPOints;
    engine::List<engine::TemplateRef> EnemiesTemplate; // one per spawn point, same index
    engine::Ref<engine::Object> EnemiesParentObj;      // the latest enemy spawned
    engine::Ref<engine::Object> TestStore;             // must be the counter's object

    static void reflect(engine::Reflector<EnemyScript>& r);

    void SpwnFunction();

protected:
    void onFirstFrame() override;
    void onUpdate() override;
};
