// game/screens/ModeSelectionScript.cpp — the mode selection screen.
#include "game/screens/ModeSelectionScript.hpp"

#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/Button.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/profile/SoundManager.hpp"

int ModeSelectionScript::ModeNum = 0;

void ModeSelectionScript::reflect(engine::Reflector<ModeSelectionScript>& r) {
    r.field("next_btn", &ModeSelectionScript::next_btn)
        .field("NextScenName", &ModeSelectionScript::NextScenName)
        .staticField("ModeNum", &ModeSelectionScript::ModeNum, 0)
        .method("ModeSelection", &ModeSelectionScript::ModeSelection)
        .method("NextScen", &ModeSelectionScript::NextScen)
        .method("Back", &ModeSelectionScript::Back)
        .method("InappFunction", &ModeSelectionScript::InappFunction)
        .method("watchvideo", &ModeSelectionScript::watchvideo);
}

// The last mode pressed before Next counts. The profile needs no reload: it reads the new mode's
// unlock key from its next access on.
void ModeSelectionScript::ModeSelection(int a) {
    SoundManager::Instance()->PlayBtnClickSound();
    ModeNum = a;
    next_btn->interactable = true;
}

// The free mode goes straight to play, without level selection or the loading screen.
void ModeSelectionScript::NextScen() {
    if (ModeNum == kFreeRideMode) {
        world().loadScene("GamePlayVillage");
        return;
    }
    SoundManager::Instance()->PlayBtnClickSound();
    world().loadScene(NextScenName);
}

void ModeSelectionScript::Back() {
    SoundManager::Instance()->PlayBtnClickSound();
    world().loadScene("PlayerSelection");
}

void ModeSelectionScript::InappFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    InAppPurchaseScript::_instance->InappCanvasFunction();
}

void ModeSelectionScript::watchvideo() {
    InAppPurchaseScript::_instance->WatchVideo();
}
