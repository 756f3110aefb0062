// game/combat/LevelSpawnPointsOrInstruction.hpp — in a level object: where the player starts and the
// level's instruction text.
#pragma once
#include <string>

#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class TextLabel;
} // namespace engine

class LevelSpawnPointsOrInstruction : public engine::Component {
public:
    engine::Ref<engine::Object> SpawnPOint;
    engine::Ref<engine::Object> player; // set on the first frame to the player object in use
    engine::Ref<engine::TextLabel> Instruction;
    std::string InstrucText;

    static void reflect(engine::Reflector<LevelSpawnPointsOrInstruction>& r);

    void PlyerSpwner();

protected:
    void onFirstFrame() override;
};
