// game/combat/EnemySpawner.cpp — the timed enemy and bomb spawner.
#include "game/combat/EnemySpawner.hpp"

#include <functional>
#include <set>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Instantiate.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/combat/ChildCounter.hpp"
#include "game/profile/StoredKeys.hpp"
#include "game/profile/StoredValue.hpp"

engine::Ref<EnemySpawner> EnemySpawner::Instance;

namespace {

// The spawner's mode, read afresh at every use; 0 when absent. It picks one of the four enemy sets:
// a value outside 0..4 means no set, and is read as 0 (no enemies, no bombs) rather than as a
// neighbouring set.
int modeSimple() {
    const int mode = engine::Prefs::getInt(StoredKeys::modeSimple, 0);
    if (mode >= 0 && mode <= 4) return mode;
    return StoredValue::readAs(StoredKeys::modeSimple, mode, 0, "0..4");
}

bool fewerThanTwoNames(const engine::List<engine::Ref<engine::Object>>& points) {
    std::set<std::string> names;
    for (const auto& p : points) {
        names.insert(p->name());
        if (names.size() >= 2) return false;
    }
    return true;
}

// The retry-until-different draw: points are told apart by their objects' names. A list with fewer
// than two differently named points could never satisfy it; the drawn point is taken as it is then,
// with an error line, instead of drawing for ever. A previous point that was never given (the scene
// data must give one) counts as different from any draw.
engine::Ref<engine::Object> drawDifferent(engine::World& world,
                                          const engine::List<engine::Ref<engine::Object>>& points,
                                          engine::Ref<engine::Object>& previous, const char* what,
                                          const std::function<void()>& eachDraw) {
    for (;;) {
        engine::Ref<engine::Object> drawn = points[world.random().range(0, points.count())];
        if (eachDraw) eachDraw();
        if (!previous || drawn->name() != previous->name()) {
            previous = drawn;
            return drawn;
        }
        if (fewerThanTwoNames(points)) {
            engine::Log::error(std::string("combat: EnemySpawner: ") + what +
                               " holds fewer than two differently named points; taking \"" + drawn->name() +
                               "\" again");
            previous = drawn;
            return drawn;
        }
    }
}

} // namespace

void EnemySpawner::reflect(engine::Reflector<EnemySpawner>& r) {
    r.field("eneimesTemplateClass", &EnemySpawner::eneimesTemplateClass)
        .field("noOfEnemies", &EnemySpawner::noOfEnemies)
        .field("i", &EnemySpawner::i)
        .field("spawnTime", &EnemySpawner::spawnTime)
        .field("spawnPoint", &EnemySpawner::spawnPoint)
        .field("tempPoint", &EnemySpawner::tempPoint)
        .field("CurEnemy", &EnemySpawner::CurEnemy)
        .field("BombTemplates", &EnemySpawner::BombTemplates)
        .field("BombInstatitePointArray", &EnemySpawner::BombInstatitePointArray)
        .field("NumOfBombsInLevel", &EnemySpawner::NumOfBombsInLevel)
        .field("j", &EnemySpawner::j)
        .field("BombSpawnPoint", &EnemySpawner::BombSpawnPoint)
        .field("TemPointForBombObj", &EnemySpawner::TemPointForBombObj)
        .field("CurretBomb", &EnemySpawner::CurretBomb);
    r.method("AssignEnemiesQty", &EnemySpawner::AssignEnemiesQty)
        .method("SpawnEnemy", &EnemySpawner::SpawnEnemy)
        .method("getSPawnPoint", &EnemySpawner::getSPawnPoint)
        .method("BombSpawnFunction", &EnemySpawner::BombSpawnFunction)
        .method("BombInstantiatePoint", &EnemySpawner::BombInstantiatePoint)
        .method("ChildCounterActivation", &EnemySpawner::ChildCounterActivation);
    r.staticField("Instance", &EnemySpawner::Instance);
}

void EnemySpawner::onCreated() {
    Instance = this;
}

void EnemySpawner::onFirstFrame() {
    AssignEnemiesQty();
}

void EnemySpawner::AssignEnemiesQty() {
    noOfEnemies = 200;
    i = 0;
    j = 0;
    spawnTime = 8;
}

// The cap counts spawns, not living enemies. A stop schedules nothing: a later change of the mode
// takes effect only when the scene calls this again.
void EnemySpawner::SpawnEnemy() {
    if (i >= noOfEnemies) return;
    const int mode = modeSimple();
    if (mode < 1 || mode > 4) return;
    spawnPoint = getSPawnPoint();
    const EneimesTemplate& set = eneimesTemplateClass[mode - 1];
    const engine::TemplateRef& tmpl =
        set.EnemesTemplateObjects[world().random().range(0, set.EnemesTemplateObjects.count())];
    CurEnemy =
        engine::instantiate(tmpl, spawnPoint->transform().position(), spawnPoint->transform().rotation());
    CurEnemy->setParent(&object());
    ++i;
    schedule([this] { SpawnEnemy(); }, spawnTime, "SpawnEnemy");
}

// Draws from the list of the current mode's own set, whatever the other sets hold.
engine::Ref<engine::Object> EnemySpawner::getSPawnPoint() {
    const int mode = modeSimple();
    const EneimesTemplate& set = eneimesTemplateClass[mode - 1];
    const std::string line = "mode for obj instantiate " + std::to_string(mode);
    spawnPoint = drawDifferent(world(), set.EnemiesInstantiateObjPoint, tempPoint,
                               "an enemy set's point list", [&line] { engine::Log::write(line); });
    return spawnPoint;
}

void EnemySpawner::BombSpawnFunction() {
    if (j >= NumOfBombsInLevel || modeSimple() != 3) return;
    BombSpawnPoint = BombInstantiatePoint();
    const engine::TemplateRef& tmpl = BombTemplates[world().random().range(0, BombTemplates.count())];
    CurretBomb = engine::instantiate(tmpl, BombSpawnPoint->transform().position(),
                                     BombSpawnPoint->transform().rotation());
    CurretBomb->setParent(&object());
    ++j;
    schedule([this] { BombSpawnFunction(); }, spawnTime, "BombSpawnFunction");
}

engine::Ref<engine::Object> EnemySpawner::BombInstantiatePoint() {
    BombSpawnPoint =
        drawDifferent(world(), BombInstatitePointArray, TemPointForBombObj, "the bomb point list", {});
    return BombSpawnPoint;
}

void EnemySpawner::ChildCounterActivation() {
    object().requireComponent<ChildCounter>().setEnabled(true);
}
