// game/roster/PlayerSelectionScript.cpp — the rider screen.
#include "game/roster/PlayerSelectionScript.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/roster/RosterOwnership.hpp"

int PlayerSelectionScript::previus = 0;

void PlayerSelectionScript::reflect(engine::Reflector<PlayerSelectionScript>& r) {
    r.field("PlayersClass", &PlayerSelectionScript::PlayersClass)
        .field("next", &PlayerSelectionScript::next)
        .staticField("previus", &PlayerSelectionScript::previus, 0)
        .field("namePlayer", &PlayerSelectionScript::namePlayer)
        .field("age", &PlayerSelectionScript::age)
        .field("occupation", &PlayerSelectionScript::occupation)
        .field("Experiance", &PlayerSelectionScript::Experiance)
        .field("DrivingSkills", &PlayerSelectionScript::DrivingSkills)
        .field("Speed", &PlayerSelectionScript::Speed)
        .field("PlayButton", &PlayerSelectionScript::PlayButton)
        .field("BuyButton", &PlayerSelectionScript::BuyButton)
        .field("PurchaseSuccess", &PlayerSelectionScript::PurchaseSuccess)
        .field("PriceText", &PlayerSelectionScript::PriceText)
        .field("previusButton", &PlayerSelectionScript::previusButton)
        .field("nextButton", &PlayerSelectionScript::nextButton)
        .field("NotCoins", &PlayerSelectionScript::NotCoins)
        .field("NextScen", &PlayerSelectionScript::NextScen)
        .method("NextFunction", &PlayerSelectionScript::NextFunction)
        .method("PreviousFunction", &PlayerSelectionScript::PreviousFunction)
        .method("BuyPlayer", &PlayerSelectionScript::BuyPlayer)
        .method("nextButtonFunction", &PlayerSelectionScript::nextButtonFunction)
        .method("BackFunction", &PlayerSelectionScript::BackFunction)
        .method("StoresFunction", &PlayerSelectionScript::StoresFunction)
        .method("RewardedFunction", &PlayerSelectionScript::RewardedFunction)
        .method("SetPersonObjFunction", &PlayerSelectionScript::SetPersonObjFunction);
}

// The start activates no model: the scene data shows entry 0's and hides the others. The labels and
// bars describe entry 0, the model on view, on every visit (not the entry shown last on an earlier
// visit, which `previus` still holds at this point).
void PlayerSelectionScript::onFirstFrame() {
    fillProfile(PlayersClass[0]);
    RosterOwnership::showControls(0, PlayersClass[0].Price, PlayButton, BuyButton, PriceText);
    previus = 0;
}

// Leaving the screen stops the success panel's timer: close the panel with it.
void PlayerSelectionScript::onDisabled() {
    if (engine::Object* panel = PurchaseSuccess.get()) panel->setActive(false);
}

void PlayerSelectionScript::fillProfile(const Players& entry) {
    namePlayer->setText(entry.name);
    age->setText(std::to_string(entry.age));
    occupation->setText(entry.occupation);
    Experiance->fillAmount = entry.Experiance;
    DrivingSkills->fillAmount = entry.DrivingSkills;
    Speed->fillAmount = entry.Speed;
}

void PlayerSelectionScript::NextFunction() {
    next = RosterOwnership::browseNext(next, PlayersClass.count(), nextButton, previusButton);
    SetPersonObjFunction();
}

void PlayerSelectionScript::PreviousFunction() {
    next = RosterOwnership::browsePrevious(next, PlayersClass.count(), nextButton, previusButton);
    SetPersonObjFunction();
}

void PlayerSelectionScript::SetPersonObjFunction() {
    PlayersClass[previus].PlayerOBJ->setActive(false);
    previus = next;
    if (previus > 2) return; // past the roster's three entries only the old model goes
    const Players& entry = PlayersClass[previus];
    entry.PlayerOBJ->setActive(true);
    fillProfile(entry);
    RosterOwnership::showControls(previus, entry.Price, PlayButton, BuyButton, PriceText);
}

void PlayerSelectionScript::BuyPlayer() {
    if (!RosterOwnership::pressBuy(previus, BuyButton, PlayButton, NotCoins)) return;
    start(RosterOwnership::showPurchaseSuccess(PurchaseSuccess), "PurchasesSuccessTextDely");
    InAppPurchaseScript::_instance->ActivateCoins();
}

// `previus` keeps the shown index for the play scene.
void PlayerSelectionScript::nextButtonFunction() {
    RosterOwnership::goNext(world(), NextScen);
}

void PlayerSelectionScript::BackFunction() {
    RosterOwnership::goBack(world());
}

void PlayerSelectionScript::StoresFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    InAppPurchaseScript::_instance->InappCanvasFunction();
}

// Slot 0: the wallet pays only its flat reward; nothing happens when no video is ready.
void PlayerSelectionScript::RewardedFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    InAppPurchaseScript::_instance->RewardButtonFunction(0);
}
