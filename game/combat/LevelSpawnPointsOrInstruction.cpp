// game/combat/LevelSpawnPointsOrInstruction.cpp — places the player object and shows the instruction.
#include "game/combat/LevelSpawnPointsOrInstruction.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/combat/GameManager.hpp"

// On the first frame it takes the player object from GameManager, moves it to this level's start
// pose and shows the instruction text. It needs PlayerToStore to be set already, which GameManager
// does on creation.
void LevelSpawnPointsOrInstruction::reflect(engine::Reflector<LevelSpawnPointsOrInstruction>& r) {
    r.field("SpawnPOint", &LevelSpawnPointsOrInstruction::SpawnPOint)
        .field("player", &LevelSpawnPointsOrInstruction::player)
        .field("Instruction", &LevelSpawnPointsOrInstruction::Instruction)
        .field("InstrucText", &LevelSpawnPointsOrInstruction::InstrucText);
    r.method("PlyerSpwner", &LevelSpawnPointsOrInstruction::PlyerSpwner);
}

void LevelSpawnPointsOrInstruction::onFirstFrame() {
    player = GameManager::Instance->PlayerToStore;
    PlyerSpwner();
    Instruction->setText(InstrucText);
}

// Works on the player field, so it can be called by name again after the first frame to put the
// same object back at the start.
void LevelSpawnPointsOrInstruction::PlyerSpwner() {
    player->transform().setPosition(SpawnPOint->transform().position());
    player->transform().setRotation(SpawnPOint->transform().rotation());
}
