// game/screens/LoadingScene.cpp — the loading screen.
#include "game/screens/LoadingScene.hpp"

#include "engine/core/World.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/ads/MaxSdkManager.hpp"

namespace {
MaxSdkManager& adService() {
    return *engine::Ref<MaxSdkManager>(MaxSdkManager::Instance());
}
} // namespace

void LoadingScene::reflect(engine::Reflector<LoadingScene>& r) {
    reflectCommon(r);
}

void LoadingScene::onFirstFrame() {
    // Replay from a paused play scene arrives at time scale 0: the bar must run at once.
    world().setTimeScale(1);
    adService().ShowABanner();
    start(fillBar(0.0, 9.0), "fillBar");
    InAppPurchaseScript::_instance->DisableCoins();
    startBlinking();
}

// Every mode loads the same play scene; the play flows read the mode and level themselves.
void LoadingScene::barFull() {
    adService().HideABanner();
    world().loadScene("GamePlayVillage");
}
