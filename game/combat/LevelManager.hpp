// game/combat/LevelManager.hpp — combat level activation: the level object of the mode and level,
// the start on the bike, and the switches between bike and foot under a fade.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "game/combat/levelsClass.hpp"

namespace engine {
template <class T>
class Reflector;
}

class LevelManager : public engine::Component {
public:
    engine::Ref<engine::Object> PlayerBike; // bike body; its parent is the bike's root
    engine::Ref<engine::Object> PlyerFps;   // on-foot body; its grandparent is the on-foot root
    engine::Ref<engine::Object> FadeImage;
    engine::Ref<engine::Object> FadeForLevel;
    // The minimap component, whatever its class: only its reflected object field "target" is set.
    engine::Ref<engine::Component> MiniMapScript;
    engine::List<levelsClass> LevelClassArray; // one entry per game mode, by ModeNum

    static void reflect(engine::Reflector<LevelManager>& r);

    void PlayerTOActivate();
    void SpwnFunctionPlayerFps();
    void SpwnFuncionBike();
    void FadeImageFalse();

protected:
    void onCreated() override;
    void onFirstFrame() override;

private:
    void setMinimapTarget(const engine::Ref<engine::Object>& target);
};
