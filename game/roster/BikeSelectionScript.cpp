// game/roster/BikeSelectionScript.cpp — the bike screen.
#include "game/roster/BikeSelectionScript.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/SoundManager.hpp"
#include "game/roster/CameraController.hpp"
#include "game/roster/RosterOwnership.hpp"

// Lets the player browse the bikes, buy one and move on. NextFunction and PreviousFunction change
// next, then SetPersonObjFunction brings the model, camera, labels and buttons to that entry and
// records it in previus, the entry that BuyPlayer buys. Ownership and payment are left to
// RosterOwnership, and the store and reward screens to InAppPurchaseScript.
int BikeSelectionScript::previus = 0;

void BikeSelectionScript::reflect(engine::Reflector<BikeSelectionScript>& r) {
    r.field("PlayersClass", &BikeSelectionScript::PlayersClass)
        .field("next", &BikeSelectionScript::next)
        .staticField("previus", &BikeSelectionScript::previus, 0)
        .field("namePlayer", &BikeSelectionScript::namePlayer)
        .field("age", &BikeSelectionScript::age)
        .field("occupation", &BikeSelectionScript::occupation)
        .field("Experiance", &BikeSelectionScript::Experiance)
        .field("DrivingSkills", &BikeSelectionScript::DrivingSkills)
        .field("PlayButton", &BikeSelectionScript::PlayButton)
        .field("BuyButton", &BikeSelectionScript::BuyButton)
        .field("PurchaseSuccess", &BikeSelectionScript::PurchaseSuccess)
        .field("PriceText", &BikeSelectionScript::PriceText)
        .field("previusButton", &BikeSelectionScript::previusButton)
        .field("nextButton", &BikeSelectionScript::nextButton)
        .field("NotCoins", &BikeSelectionScript::NotCoins)
        .field("NextScen", &BikeSelectionScript::NextScen)
        .field("Coins", &BikeSelectionScript::Coins)
        .field("LockImage", &BikeSelectionScript::LockImage)
        .field("cameraController", &BikeSelectionScript::cameraController)
        .method("NextFunction", &BikeSelectionScript::NextFunction)
        .method("PreviousFunction", &BikeSelectionScript::PreviousFunction)
        .method("BuyPlayer", &BikeSelectionScript::BuyPlayer)
        .method("nextButtonFunction", &BikeSelectionScript::nextButtonFunction)
        .method("BackFunction", &BikeSelectionScript::BackFunction)
        .method("StoresFunction", &BikeSelectionScript::StoresFunction)
        .method("RewardedFunction", &BikeSelectionScript::RewardedFunction)
        .method("SetPersonObjFunction", &BikeSelectionScript::SetPersonObjFunction);
}

// As on the rider screen, the labels and bars describe entry 0, the model on view, on every visit.
void BikeSelectionScript::onFirstFrame() {
    Coins->setText(std::to_string(Preferences::Instance().coins()));
    fillProfile(PlayersClass[0]);
    // Entry 0 is offered as playable without asking RosterOwnership.
    PlayButton->setActive(true);
    BuyButton->setActive(false);
    // The price label's parent is switched, so everything grouped with the label goes with it.
    PriceText->object().parentRef()->setActive(false);
    LockImage->setActive(false);
    // previus is static and keeps its value across visits, so without this the first step could
    // hide the wrong model.
    previus = 0;
}

// Leaving the screen stops the success panel's timer: close the panel with it.
void BikeSelectionScript::onDisabled() {
    if (engine::Object* panel = PurchaseSuccess.get()) panel->setActive(false);
}

// Fills labels and bars only; price, buttons and lock image are set by the callers.
void BikeSelectionScript::fillProfile(const Players& entry) {
    namePlayer->setText(entry.name);
    age->setText(std::to_string(entry.age));
    occupation->setText(entry.occupation);
    Experiance->fillAmount = entry.Experiance;
    DrivingSkills->fillAmount = entry.DrivingSkills;
}

void BikeSelectionScript::NextFunction() {
    int last = PlayersClass.count() - 1;
    // Wraps around: with three entries, 1 becomes 2, the last, and the next button is hidden,
    // while 2 becomes 0.
    next = next == last ? 0 : next + 1;
    if (next == last) nextButton->setActive(false);
    previusButton->setActive(true);
    SetPersonObjFunction();
}

void BikeSelectionScript::PreviousFunction() {
    int last = PlayersClass.count() - 1;
    // Mirrors NextFunction: 1 becomes 0 and the previous button is hidden, while 0 becomes the
    // last index.
    next = next == 0 ? last : next - 1;
    if (next <= 0) previusButton->setActive(false);
    nextButton->setActive(true);
    SetPersonObjFunction();
}

void BikeSelectionScript::SetPersonObjFunction() {
    // previus still holds the old index here; once it is overwritten, nothing tells which model to
    // hide.
    PlayersClass[previus].PlayerOBJ->setActive(false);
    previus = next;
    cameraController->ChangePlayer(previus); // for every index: a view per roster entry is needed
    if (previus > 2) return;
    const Players& entry = PlayersClass[previus];
    entry.PlayerOBJ->setActive(true);
    fillProfile(entry);
    bool owned = RosterOwnership::owned(previus);
    PlayButton->setActive(owned);
    BuyButton->setActive(!owned);
    PriceText->object().parentRef()->setActive(!owned);
    LockImage->setActive(!owned);
    // The price is written only for a bike still for sale, since its box is hidden otherwise.
    if (!owned) PriceText->setText(std::to_string(entry.Price));
}

// Fixed amounts as on the rider screen; the ownership is written before the coin bar is asked to show.
// `Coins` is left as it is: the wallet's coin bar shows the new balance.
void BikeSelectionScript::BuyPlayer() {
    SoundManager::Instance()->PlayBtnClickSound();
    // A false result, whatever its cause, opens the NotCoins panel and leaves the buy button as it
    // was, so the player can try again.
    if (!RosterOwnership::buy(previus)) {
        NotCoins->setActive(true);
        return;
    }
    BuyButton->setActive(false);
    PlayButton->setActive(true);
    LockImage->setActive(false);
    start(PurchasesSuccessTextDely(), "PurchasesSuccessTextDely");
    InAppPurchaseScript::_instance->ActivateCoins();
}

// The wait suspends only this sequence, so BuyPlayer goes on to the coin bar while the success
// panel stays open for 1.5 seconds.
engine::Sequence BikeSelectionScript::PurchasesSuccessTextDely() {
    PurchaseSuccess->setActive(true);
    co_await wait(1.5);
    PurchaseSuccess->setActive(false);
}

void BikeSelectionScript::nextButtonFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    world().loadScene(NextScen);
}

// Returns to one fixed scene, whereas nextButtonFunction takes its target from the NextScen field.
void BikeSelectionScript::BackFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    world().loadScene("MainMenu");
}

// Relies on InAppPurchaseScript::_instance being set, as BuyPlayer and RewardedFunction do. The
// click sound has no such need, because SoundManager::Instance() falls back to a placeholder.
void BikeSelectionScript::StoresFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    InAppPurchaseScript::_instance->InappCanvasFunction();
}

// Only hands the request over: no coins are credited here, and the Coins label is not refreshed.
void BikeSelectionScript::RewardedFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    InAppPurchaseScript::_instance->RewardButtonFunction(0);
}
