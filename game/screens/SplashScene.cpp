// game/screens/SplashScene.cpp — the splash screen.
#include "game/screens/SplashScene.hpp"

#include "engine/core/World.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/MaxSdkManager.hpp"

// Runs the shared bar and lights, then loads the main menu once the bar has been held full.
void SplashScene::reflect(engine::Reflector<SplashScene>& r) {
    reflectCommon(r);
}

void SplashScene::onFirstFrame() {
    MaxSdkManager::Instance()->HideABanner();
    // From 0 this takes at least 0.5 + 100 * 0.01 + 1.5 = 3 s.
    start(fillBar(0.5, 1.5), "fillBar");
    startBlinking();
}

void SplashScene::barFull() {
    world().loadScene("MainMenu");
}
