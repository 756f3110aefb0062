// game/screens/LoadingScene.cpp — the loading screen.
#include "game/screens/LoadingScene.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/ads/MaxSdkManager.hpp"

void LoadingScene::reflect(engine::Reflector<LoadingScene>& r) {
    reflectCommon(r);
}

void LoadingScene::onFirstFrame() {
    // Replay from a paused play scene arrives at time scale 0: the bar must run at once.
    world().setTimeScale(1);
    // Next and Replay come here from a completed chase, which ends with the audio paused: without this
    // the next level would play silent until the main menu was visited.
    if (engine::AudioSystem* audio = engine::AudioSystem::current()) audio->setPaused(false);
    MaxSdkManager::Instance()->ShowABanner();
    start(fillBar(0.0, 9.0), "fillBar");
    InAppPurchaseScript::_instance->DisableCoins();
    startBlinking();
}

// Every mode loads the same play scene; the play flows read the mode and level themselves.
void LoadingScene::barFull() {
    MaxSdkManager::Instance()->HideABanner();
    world().loadScene("GamePlayVillage");
}
