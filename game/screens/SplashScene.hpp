// game/screens/SplashScene.hpp — the first screen of a run: a timed bar, blinking lights, then the main menu.
#pragma once
#include "game/screens/ProgressScreen.hpp"

class SplashScene : public ProgressScreen {
public:
    static void reflect(engine::Reflector<SplashScene>& r);

protected:
    void onFirstFrame() override;
    void barFull() override;
};
