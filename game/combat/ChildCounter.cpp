// game/combat/ChildCounter.cpp — the enemy-group counter.
#include "game/combat/ChildCounter.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/combat/GameManager.hpp"

void ChildCounter::reflect(engine::Reflector<ChildCounter>&) {}

// Stays enabled: the report repeats every frame while the object is empty; the controller counts only
// the first one of its scene.
void ChildCounter::onUpdate() {
    if (object().childCount() == 0) GameManager::Instance->LevelComplete();
}
