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
    PlayButton->setActive(true);
    BuyButton->setActive(false);
    PriceText->object().parentRef()->setActive(false);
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
    int last = PlayersClass.count() - 1;
    next = next == last ? 0 : next + 1;
    if (next == last) nextButton->setActive(false);
    previusButton->setActive(true);
    SetPersonObjFunction();
}

void PlayerSelectionScript::PreviousFunction() {
    int last = PlayersClass.count() - 1;
    next = next == 0 ? last : next - 1;
    if (next <= 0) previusButton->setActive(false);
    nextButton->setActive(true);
    SetPersonObjFunction();
}

void PlayerSelectionScript::SetPersonObjFunction() {
    PlayersClass[previus].PlayerOBJ->setActive(false);
    previus = next;
    if (previus > 2) return; // past the roster's three entries only the old model goes
    const Players& entry = PlayersClass[previus];
    entry.PlayerOBJ->setActive(true);
    fillProfile(entry);
    bool owned = RosterOwnership::owned(previus);
    PlayButton->setActive(owned);
    BuyButton->setActive(!owned);
    PriceText->object().parentRef()->setActive(!owned);
    if (!owned) PriceText->setText(std::to_string(entry.Price));
}

// The amount charged is fixed per index (1000, 2000), whatever the label shows (RosterOwnership::buy).
// The ownership is written before the wallet's coin bar is asked to show, so that a fault there cannot
// take the coins without handing over the entry.
void PlayerSelectionScript::BuyPlayer() {
    SoundManager::Instance()->PlayBtnClickSound();
    if (!RosterOwnership::buy(previus)) {
        NotCoins->setActive(true);
        return;
    }
    BuyButton->setActive(false);
    PlayButton->setActive(true);
    start(PurchasesSuccessTextDely(), "PurchasesSuccessTextDely");
    InAppPurchaseScript::_instance->ActivateCoins();
}

engine::Sequence PlayerSelectionScript::PurchasesSuccessTextDely() {
    PurchaseSuccess->setActive(true);
    co_await wait(1.5);
    PurchaseSuccess->setActive(false);
}

// `previus` keeps the shown index for the play scene.
void PlayerSelectionScript::nextButtonFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    world().loadScene(NextScen);
}

void PlayerSelectionScript::BackFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    world().loadScene("MainMenu");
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
