// game/combat/EnemySpawner.hpp — the timed spawner: one enemy every spawnTime seconds from the set of
// the stored "ModeSimple", bombs in set 3, and the switch of the enemy-group counter.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/data/TemplateRef.hpp"
#include "game/combat/EneimesTemplate.hpp"

namespace engine {
template <class T>
class Reflector;
}

class EnemySpawner : public engine::Component {
public:
    engine::List<EneimesTemplate> eneimesTemplateClass; // entry k serves "ModeSimple" k + 1
    int noOfEnemies = 0;                                // cap on spawns; 200 from the first frame
    int i = 0;
    int spawnTime = 0; // seconds between spawns and between drops; 8 from the first frame
    engine::Ref<engine::Object> spawnPoint;
    engine::Ref<engine::Object> tempPoint; // the previous enemy point; needs a first value
    engine::Ref<engine::Object> CurEnemy;
    engine::List<engine::TemplateRef> BombTemplates;
    engine::List<engine::Ref<engine::Object>> BombInstatitePointArray;
    int NumOfBombsInLevel = 0;
    int j = 0;
    engine::Ref<engine::Object> BombSpawnPoint;
    engine::Ref<engine::Object> TemPointForBombObj; // the previous bomb point; needs a first value
    engine::Ref<engine::Object> CurretBomb;

    static engine::Ref<EnemySpawner> Instance;

    static void reflect(engine::Reflector<EnemySpawner>& r);

    void AssignEnemiesQty();
    void SpawnEnemy();
    engine::Ref<engine::Object> getSPawnPoint();
    void BombSpawnFunction();
    engine::Ref<engine::Object> BombInstantiatePoint();
    void ChildCounterActivation();

protected:
    void onCreated() override;
    void onFirstFrame() override;
};
