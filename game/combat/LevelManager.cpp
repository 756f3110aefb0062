// game/combat/LevelManager.cpp — combat level activation and the bike and on-foot switch.
#include "game/combat/LevelManager.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "game/combat/GameManager.hpp"
#include "game/screens/LevelProgress.hpp"
#include "game/screens/LevelSelection.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "game/screens/VideoLevel.hpp"

// Starts the chosen level with the player on the bike, then moves the player between bike and
// foot. The first frame takes the bike from GameManager, switches on one level object and
// schedules the bike's start. Each later switch shows a fade, copies the pose of the body being
// left to the one being entered, points the minimap at the new body and schedules the fade's end.
// The switches rely on PlayerBike, so they must not run before the first frame.
void LevelManager::reflect(engine::Reflector<LevelManager>& r) {
    r.field("PlayerBike", &LevelManager::PlayerBike)
        .field("PlyerFps", &LevelManager::PlyerFps)
        .field("FadeImage", &LevelManager::FadeImage)
        .field("FadeForLevel", &LevelManager::FadeForLevel)
        .field("MiniMapScript", &LevelManager::MiniMapScript)
        .field("LevelClassArray", &LevelManager::LevelClassArray);
    r.method("PlayerTOActivate", &LevelManager::PlayerTOActivate)
        .method("SpwnFunctionPlayerFps", &LevelManager::SpwnFunctionPlayerFps)
        .method("SpwnFuncionBike", &LevelManager::SpwnFuncionBike)
        .method("FadeImageFalse", &LevelManager::FadeImageFalse);
}

void LevelManager::onCreated() {
    FadeImage->setActive(true);
    schedule([this] { FadeImageFalse(); }, 4.0, "FadeImageFalse");
}

void LevelManager::onFirstFrame() {
    // GameManager picks PlayerToStore in its own onCreated, so it is read here on the first frame
    // and not in this class's onCreated.
    PlayerBike = GameManager::Instance->PlayerToStore;
    setMinimapTarget(PlayerBike);
    const engine::List<engine::Ref<engine::Object>>& levels =
        LevelClassArray[ModeSelectionScript::ModeNum].Levels;
    engine::Log::write("level " + std::to_string(LevelProgress::Level(levels.count())));
    engine::Log::write("ModeNum " + std::to_string(ModeSelectionScript::ModeNum));
    // The start fade is hidden 4 s after creation, so the swap to the bike at about 1.5 s happens
    // while that fade is still up.
    schedule([this] { PlayerTOActivate(); }, 1.5, "PlayerTOActivate");
    if (VideoLevel::Granted())
        engine::Log::write("LEvelOnPlayVideo__" + std::to_string(LevelSelection::LevelToPLayOnVideo));
    // Only this one entry is switched on and no other is switched off, so the rest must already be
    // inactive in the scene data.
    levels[VideoLevel::LevelToPlay(levels.count())]->setActive(true);
}

void LevelManager::PlayerTOActivate() {
    PlyerFps->parentRef()->parentRef()->setActive(false);
    PlayerBike->parentRef()->setActive(true);
    GameManager::Instance->FpsAimCanvas->setActive(false);
}

// The caller (the encounter) has already switched the bike's root off.
void LevelManager::SpwnFunctionPlayerFps() {
    FadeForLevel->setActive(true);
    GameManager::Instance->ShowAimCanvas();
    // The pose is copied before the on-foot root is switched on, so the body appears where the
    // bike stopped.
    PlyerFps->transform().setPosition(PlayerBike->transform().position());
    PlyerFps->transform().setRotation(PlayerBike->transform().rotation());
    PlyerFps->parentRef()->parentRef()->setActive(true);
    setMinimapTarget(PlyerFps);
    schedule([this] { FadeImageFalse(); }, 1.5, "FadeImageFalse");
}

// Leaves the on-foot root as it is: the "ride" control hides it after this call.
void LevelManager::SpwnFuncionBike() {
    FadeForLevel->setActive(true);
    PlayerBike->transform().setPosition(PlyerFps->transform().position());
    PlayerBike->transform().setRotation(PlyerFps->transform().rotation());
    PlayerBike->parentRef()->setActive(true);
    GameManager::Instance->FpsAimCanvas->setActive(false);
    setMinimapTarget(PlayerBike);
    schedule([this] { FadeImageFalse(); }, 1.5, "FadeImageFalse");
}

// Ends the start fade and the switch fade alike, since both schedule this one method.
void LevelManager::FadeImageFalse() {
    FadeImage->setActive(false);
    FadeForLevel->setActive(false);
}

// The minimap is a kit component this subsystem does not name: its object field "target" is set
// through reflection, so any minimap class with such a field serves.
void LevelManager::setMinimapTarget(const engine::Ref<engine::Object>& target) {
    engine::Component* minimap = MiniMapScript.require();
    const engine::ComponentType* type = engine::TypeRegistry::of(*minimap);
    // A class without registered type data is treated like one without the field.
    const engine::FieldInfo* field = type ? type->field("target") : nullptr;
    if (!field) {
        engine::Log::error("combat: LevelManager: the minimap " + minimap->typeName() +
                           " has no field \"target\"");
        // The minimap keeps its earlier target and the caller carries on with the switch.
        return;
    }
    std::string problem;
    if (!field->set(minimap, engine::Value::ofObject(target), problem))
        engine::Log::error("combat: LevelManager: minimap target: " + problem);
}
