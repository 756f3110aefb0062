// game/wiring/LoadSceneOnPress.cpp — a press loads a named scene.
#include "game/wiring/LoadSceneOnPress.hpp"

#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"

// Binds a press to Load, which hands the world whatever scene name the field holds at that moment,
// without checking it first.
void LoadSceneOnPress::reflect(engine::Reflector<LoadSceneOnPress>& r) {
    r.field("scene", &LoadSceneOnPress::scene).method("Load", &LoadSceneOnPress::Load);
}

void LoadSceneOnPress::Load() {
    world().loadScene(scene);
}
