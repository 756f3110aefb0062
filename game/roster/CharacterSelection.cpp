// game/roster/CharacterSelection.cpp — the character screen.
#include "game/roster/CharacterSelection.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/prefs/PrefTransaction.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/ads/MaxSdkManager.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/StoredKeys.hpp"

// Keeps one shared index, CurrentPlayer, and derives the active model, the price and the visible
// buttons from it. A browsing step hides the old model, moves the index and lets showEntry read
// the stored ownership to choose between Select and Buy. A purchase goes from the balance check in
// BuyPlayer to BuyConfirm, which stores the ownership, takes the coins and switches the controls.
// The index is static, so the choice outlives this component when the next scene loads.
int CharacterSelection::CurrentPlayer = 0;

namespace {
std::string lockKey(int index) {
    return StoredKeys::withIndex(StoredKeys::playerLockedPrefix, index);
}
bool owned(int index) {
    return engine::Prefs::getInt(lockKey(index), 0) == 1;
}
void setInteractable(const engine::Ref<engine::Object>& control, bool on) {
    control->requireComponent<engine::Button>().interactable = on;
}
} // namespace

void CharacterSelection::reflect(engine::Reflector<CharacterSelection>& r) {
    r.field("NextSceneName", &CharacterSelection::NextSceneName)
        .field("SelectButton", &CharacterSelection::SelectButton)
        .field("BuyButton", &CharacterSelection::BuyButton)
        .field("PreviousButton", &CharacterSelection::PreviousButton)
        .field("NextButton", &CharacterSelection::NextButton)
        .staticField("CurrentPlayer", &CharacterSelection::CurrentPlayer, 0)
        .field("CoinText", &CharacterSelection::CoinText)
        .field("BuyPriceText", &CharacterSelection::BuyPriceText)
        .field("BuyPriceObj", &CharacterSelection::BuyPriceObj)
        .field("LessCoinPanel", &CharacterSelection::LessCoinPanel)
        .field("ConfirmPanel", &CharacterSelection::ConfirmPanel)
        .field("playerclass", &CharacterSelection::playerclass)
        .field("BuySuccess", &CharacterSelection::BuySuccess)
        .method("Next", &CharacterSelection::Next)
        .method("Previous", &CharacterSelection::Previous)
        .method("BuyPlayer", &CharacterSelection::BuyPlayer)
        .method("BuyConfirm", &CharacterSelection::BuyConfirm)
        .method("ConfirmPanelDisable", &CharacterSelection::ConfirmPanelDisable)
        .method("Select", &CharacterSelection::Select)
        .method("LoadNextScene", &CharacterSelection::LoadNextScene)
        .method("LoadPreviousScene", &CharacterSelection::LoadPreviousScene)
        .method("BackFunction", &CharacterSelection::BackFunction)
        .method("StoreFunction", &CharacterSelection::StoreFunction)
        .method("RewardedFunction", &CharacterSelection::RewardedFunction)
        .method("CurrentPlayerF", &CharacterSelection::CurrentPlayerF);
}

// Each visit starts at character 0, whatever was chosen before.
void CharacterSelection::onFirstFrame() {
    CurrentPlayer = 0;
    engine::Log::write(std::to_string(CurrentPlayer));
    playerclass[0].PlayerObject->setActive(true); // the others are inactive in the scene data
    BuyPriceText->object().parentRef()->setActive(false);
    BuyPriceObj->setActive(false);
    setInteractable(PreviousButton, false); // Next keeps the scene data's state
    if (engine::Prefs::getInt(lockKey(0), 0) == 0) {
        engine::Prefs::setInt(lockKey(0), 1);
        engine::Prefs::flush();
    }
    CurrentPlayerF();
    lastOwned_ = 0;
    started_ = true;
    MaxSdkManager::Instance()->ShowInterstitial();
    MaxSdkManager::Instance()->OnPlayerSelectionEvent();
}

// The first enabling comes before the start, while CurrentPlayer may still hold an earlier visit's
// index: only a return to the tab is shown here.
void CharacterSelection::onEnabled() {
    if (started_) showCharacter(CurrentPlayer);
}

// Leaving the screen (another tab, another scene) stops the success panel's timer: close the panel
// with it, or it would still stand there on the next look at this screen. Play on the other tabs
// reads CurrentPlayer as it is left here, so a character on view but not bought gives way to the
// owned one shown last. Only the index changes: the models are set on the return to the tab, as
// activating one here could wake a model that a scene unload is tearing down.
void CharacterSelection::onDisabled() {
    if (engine::Object* panel = BuySuccess.get()) panel->setActive(false);
    if (started_ && !owned(CurrentPlayer)) CurrentPlayer = lastOwned_;
}

void CharacterSelection::CurrentPlayerF() {
    // Sets the controls for an owned character without checking that it is one. Both callers in
    // this class make sure of the ownership first: onFirstFrame for character 0, BuyConfirm for
    // the entry just bought.
    BuyPriceObj->setActive(false);
    BuyButton->setActive(false);
    SelectButton->setActive(true);
}

// Steps shared by Next and Previous once CurrentPlayer holds the new index.
void CharacterSelection::showEntry() {
    playerclass[CurrentPlayer].PlayerObject->setActive(true);
    BuyPriceText->setText(std::to_string(playerclass[CurrentPlayer].PlayerPrice));
    bool isOwned = owned(CurrentPlayer);
    BuyPriceObj->setActive(!isOwned);
    BuyButton->setActive(!isOwned);
    SelectButton->setActive(isOwned);
    if (isOwned) lastOwned_ = CurrentPlayer;
}

// Shows one character with the controls that browsing to it would leave.
void CharacterSelection::showCharacter(int index) {
    for (int i = 0; i < playerclass.count(); ++i) playerclass[i].PlayerObject->setActive(i == index);
    CurrentPlayer = index;
    showEntry();
    setInteractable(PreviousButton, index > 0);
    setInteractable(NextButton, index < playerclass.count() - 1);
}

void CharacterSelection::Next() {
    // Must come before the index moves: CurrentPlayer is the only record of which model is active.
    playerclass[CurrentPlayer].PlayerObject->setActive(false);
    CurrentPlayer += 1;
    engine::Log::write(std::to_string(CurrentPlayer));
    showEntry();
    // With three characters, the step from 1 to 2 reaches count - 1 = 2 and turns Next off.
    // Previous is turned on after each step forward, since there is then an entry behind.
    if (CurrentPlayer >= playerclass.count() - 1) setInteractable(NextButton, false);
    setInteractable(PreviousButton, true);
}

void CharacterSelection::Previous() {
    // As in Next, the old model is hidden while the index still points at it.
    playerclass[CurrentPlayer].PlayerObject->setActive(false);
    CurrentPlayer -= 1;
    showEntry();
    // The step from 1 to 0 turns Previous off; Next comes back on because an entry now lies ahead.
    if (CurrentPlayer <= 0) setInteractable(PreviousButton, false);
    setInteractable(NextButton, true);
}

// A balance equal to the price is enough and leaves 0.
void CharacterSelection::BuyPlayer() {
    // The price is the same roster field that showEntry puts on the label, so the amount shown and
    // the amount charged agree.
    if (Preferences::Instance().coins() < playerclass[CurrentPlayer].PlayerPrice) {
        LessCoinPanel->setActive(true);
        return;
    }
    BuyConfirm();
}

void CharacterSelection::BuyConfirm() {
    engine::PrefTransaction purchase; // the ownership and the charge land as one
    engine::Prefs::setInt(lockKey(CurrentPlayer), 1);
    engine::Prefs::flush();
    // Every Instance() is a fresh load that replaces the last one: hold values, never the profile.
    int balance = Preferences::Instance().coins() - playerclass[CurrentPlayer].PlayerPrice;
    Preferences::Instance().coins(balance);
    purchase.commit();
    InAppPurchaseScript::_instance->ActivateCoins();
    CoinText->setText(std::to_string(balance));
    lastOwned_ = CurrentPlayer;
    start(TracktorBuySuccess(), "TracktorBuySuccess");
    CurrentPlayerF();
}

engine::Sequence CharacterSelection::TracktorBuySuccess() {
    BuySuccess->setActive(true);
    co_await wait(1.5);
    BuySuccess->setActive(false);
}

void CharacterSelection::ConfirmPanelDisable() {
    ConfirmPanel->setActive(false);
}

// CurrentPlayer already holds the shown index; it lives for the run and is never stored.
void CharacterSelection::Select() {
    // Takes the same route as LoadNextScene; no ownership is checked here, as Select is shown only
    // for owned characters.
    start(LoadNextSceneTimeDelay(), "LoadNextSceneTimeDelay");
}
void CharacterSelection::LoadNextScene() {
    start(LoadNextSceneTimeDelay(), "LoadNextSceneTimeDelay");
}

engine::Sequence CharacterSelection::LoadNextSceneTimeDelay() {
    co_await wait(0);
    world().loadScene(NextSceneName);
}

void CharacterSelection::LoadPreviousScene() {
    // The ways back have fixed scene names, while the way forward takes NextSceneName from the
    // scene data.
    world().loadScene("MainMenu");
}

void CharacterSelection::BackFunction() {
    world().loadScene("PlayerSelection");
}

void CharacterSelection::StoreFunction() {
    InAppPurchaseScript::_instance->InappCanvasFunction();
}

void CharacterSelection::RewardedFunction() {
    InAppPurchaseScript::_instance->WatchVideo();
}
