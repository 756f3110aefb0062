// game/screens/LevelSelection.cpp — the level selection screen.
#include "game/screens/LevelSelection.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/services/InterstitialAd.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/ads/MaxSdkManager.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/screens/LevelProgress.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "game/screens/VideoLevel.hpp"

engine::Ref<LevelSelection> LevelSelection::_instance;
int LevelSelection::LevelToPLayOnVideo = 0;
int LevelSelection::VehiclSelect = 0;

namespace {
engine::Object& lockOf(engine::Button& level) {
    engine::Object* lock = level.object().findChild("lock");
    if (!lock) throw engine::MissingReference("no child \"lock\" on \"" + level.object().name() + "\"");
    return *lock;
}
} // namespace

void LevelSelection::reflect(engine::Reflector<LevelSelection>& r) {
    r.field("levels", &LevelSelection::levels)
        .field("lockSprite", &LevelSelection::lockSprite)
        .field("multipleLocks", &LevelSelection::multipleLocks)
        .field("multipleLockSprite", &LevelSelection::multipleLockSprite)
        .field("next_btn", &LevelSelection::next_btn)
        .field("NextScen", &LevelSelection::NextScen)
        .staticField("_instance", &LevelSelection::_instance)
        .staticField("LevelToPLayOnVideo", &LevelSelection::LevelToPLayOnVideo, 0)
        .staticField("VehiclSelect", &LevelSelection::VehiclSelect, 0)
        .method("btnSelectLevel", &LevelSelection::btnSelectLevel)
        .method("Next_BTN", &LevelSelection::Next_BTN)
        .method("btn_back", &LevelSelection::btn_back)
        .method("RewardedToLevelPlay", &LevelSelection::RewardedToLevelPlay)
        .method("LevelCall", &LevelSelection::LevelCall)
        .method("rewardedVideo", &LevelSelection::rewardedVideo)
        .method("SelectVehicaleMode1", &LevelSelection::SelectVehicaleMode1)
        .method("SelectMode2Vehicl", &LevelSelection::SelectMode2Vehicl);
}

void LevelSelection::onCreated() {
    _instance = this;
}

void LevelSelection::onFirstFrame() {
    MaxSdkManager::Instance()->InterstitialAd->present(); // directly, without a readiness check
    world().setTimeScale(1);                              // play may have been left while paused
    // The buttons are the mode's level list: a stored unlock below 0 would lock even the first level.
    const int unlocked = LevelProgress::LevelUnlock(levels.count());
    engine::Log::write("UnlockVal--" + std::to_string(unlocked));
    for (int i = 0; i < levels.count(); ++i) {
        engine::Button& level = *levels[i];
        if (i > unlocked) {
            // Locked: the button is switched off, so presses do nothing. The lock child is shown by
            // the scene data, not here.
            level.setEnabled(false);
            lockOf(level).requireComponent<engine::Image>().sprite =
                multipleLocks ? multipleLockSprite[i] : lockSprite;
        } else {
            level.setEnabled(true);
            lockOf(level).setActive(false);
        }
    }
}

// Picking through the level buttons also ends any video grant: Next then plays the picked level.
void LevelSelection::btnSelectLevel(int levelNum) {
    SoundManager::Instance()->PlayBtnClickSound();
    Preferences::Instance().Level(levelNum); // saves at once, even if the player goes back
    VideoLevel::End();
    start(enableNext(), "enableNext");
}

// Nothing loads until Next; the play scene plays the profile's Level, or the level a video granted.
void LevelSelection::Next_BTN() {
    world().loadScene("LoadingScene");
}

// A grant not played here ends here: it would otherwise reach the next start of the run, even one of
// another mode (the tractor's Play, a free ride).
void LevelSelection::btn_back() {
    SoundManager::Instance()->PlayBtnClickSound();
    VideoLevel::End();
    world().loadScene(NextScen);
}

// The wallet's slot 6 runs after the video (through the scene's reward wiring) and calls LevelCall.
// A new request ends the grant of an earlier video: LevelToPLayOnVideo now names the new level, which
// only its own video may open.
void LevelSelection::RewardedToLevelPlay(int LevelNum) {
    VideoLevel::End();
    LevelToPLayOnVideo = LevelNum;
    engine::Log::write("LEvelOnPlayVideo__" + std::to_string(LevelNum));
    SoundManager::Instance()->PlayBtnClickSound();
    InAppPurchaseScript::_instance->RewardButtonFunction(6);
}

void LevelSelection::LevelCall() {
    start(enableNext(), "enableNext");
}

void LevelSelection::rewardedVideo() {
    InAppPurchaseScript::_instance->WatchVideo();
}

void LevelSelection::SelectVehicaleMode1(int a) {
    if (ModeSelectionScript::ModeNum == ModeSelectionScript::kChaseMode) VehiclSelect = a;
}

void LevelSelection::SelectMode2Vehicl(int b) {
    if (ModeSelectionScript::ModeNum == ModeSelectionScript::kFreeRideMode) VehiclSelect = b;
}

engine::Sequence LevelSelection::enableNext() {
    co_await nextFrame();
    next_btn->interactable = true;
}
