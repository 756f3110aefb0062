// game/screens/LoadingScene.hpp — the screen before every play scene: the medium rectangle up, a timed
// bar, blinking lights, then "GamePlayVillage".
#pragma once
#include "game/screens/ProgressScreen.hpp"

class LoadingScene : public ProgressScreen {
public:
    static void reflect(engine::Reflector<LoadingScene>& r);

protected:
    void onFirstFrame() override;
    void barFull() override;
};
