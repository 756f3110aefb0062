// game/screens/MainMenuUI.cpp — the main menu.
#include "game/screens/MainMenuUI.hpp"

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/prefs/PrefTransaction.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/services/Services.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/ads/MaxSdkManager.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/profile/StoredKeys.hpp"

namespace {
// The platform's web opener, quit and build settings; a fault of the calling step when there are none.
engine::Services& platform() {
    if (engine::Services* s = engine::Services::current()) return *s;
    throw engine::MissingReference("no platform services");
}
} // namespace

void MainMenuUI::reflect(engine::Reflector<MainMenuUI>& r) {
    r.field("red", &MainMenuUI::red)
        .field("Blue", &MainMenuUI::Blue)
        .field("a", &MainMenuUI::a)
        .method("btn_Play", &MainMenuUI::btn_Play)
        .method("btn_More_Fun", &MainMenuUI::btn_More_Fun)
        .method("btn_rate_Now", &MainMenuUI::btn_rate_Now)
        .method("StoreFunction", &MainMenuUI::StoreFunction)
        .method("PrivacyPolicy", &MainMenuUI::PrivacyPolicy)
        .method("ExitFunction", &MainMenuUI::ExitFunction)
        .method("LightOnOff", &MainMenuUI::LightOnOff);
}

// The medium rectangle may still be up from the play scene or the loading screen.
void MainMenuUI::onCreated() {
    MaxSdkManager::Instance()->HideABanner();
}

// Asked on every pass: the splash-ad service shows it the first time in a run and ignores the rest.
void MainMenuUI::onGui() {
    MaxSdkManager::Instance()->ShowSplashAd();
}

void MainMenuUI::onFirstFrame() {
    SoundManager::Instance()->PlayBGMusic("MS");
    InAppPurchaseScript::_instance->ActivateCoins();
    if (engine::Prefs::getInt(StoredKeys::userFirst, 0) == 0) giveFirstRunGift();
    // The pause menu of a play scene may have paused audio and game time.
    if (engine::AudioSystem* audio = engine::AudioSystem::current()) audio->setPaused(false);
    world().setTimeScale(1);
    // Again, so the counter shows the balance after the gift.
    InAppPurchaseScript::_instance->ActivateCoins();
    // Once a run, on the first menu after a flush failed (a full disk, a refused permission): the
    // game goes on from memory, and the player should know before playing on.
    if (engine::Prefs::takeSaveFailureNotice())
        InAppPurchaseScript::_instance->ShowText("Progress can't be saved right now");
    scheduleRepeating([this] { LightOnOff(); }, 0.2, 0.1, "LightOnOff");
    MaxSdkManager::Instance()->ShowBanner(); // stays up for the rest of the run
}

// Once per installation: "Userfirst" stays 1 until the store is erased. The coins and the flag land
// as one, so a kill between them can neither pay the gift twice nor lose it.
void MainMenuUI::giveFirstRunGift() {
    engine::PrefTransaction gift;
    Preferences profile = Preferences::Instance();
    profile.coins(Preferences::AddCoinsClamped(profile.coins(), 100));
    engine::Prefs::setInt(StoredKeys::controlls, 0);
    engine::Prefs::setInt(StoredKeys::userFirst, 1);
    engine::Prefs::flush();
    gift.commit();
    InAppPurchaseScript::_instance->UpdateCoins();
}

void MainMenuUI::LightOnOff() {
    engine::Log::write("invoke");
    if (a != 0) {
        Blue->setActive(true);
        red->setActive(false);
        a = 0;
    } else {
        red->setActive(true);
        Blue->setActive(false);
        a = 1;
    }
}

void MainMenuUI::btn_Play() {
    SoundManager::Instance()->PlayBtnClickSound();
    world().loadScene("PlayerSelection");
}

// Opens the maker's page itself, from the ad service's field.
void MainMenuUI::btn_More_Fun() {
    SoundManager::Instance()->PlayBtnClickSound();
    platform().web().openUrl(MaxSdkManager::Instance()->moreFun);
}

void MainMenuUI::btn_rate_Now() {
    SoundManager::Instance()->PlayBtnClickSound();
    MaxSdkManager::Instance()->RateUs();
}

void MainMenuUI::StoreFunction() {
    InAppPurchaseScript::_instance->InappCanvasFunction();
}

void MainMenuUI::PrivacyPolicy() {
    SoundManager::Instance()->PlayBtnClickSound();
    platform().web().openUrl(platform().settings().privacyUrl);
}

void MainMenuUI::ExitFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    platform().app().requestQuit();
}
