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

// Runs the bike screen: browsing through the entries, buying the one on view and moving on to
// other scenes. NextFunction and PreviousFunction work out the new index in `next`, then
// SetPersonObjFunction swaps the models and copies `next` into `previus`, which from then on names
// the entry shown. Buying acts on `previus`. Ownership, prices, button states and scene changes
// are left to RosterOwnership, which gets this screen's controls passed in.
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
    // Needs at least one entry in the roster.
    fillProfile(PlayersClass[0]);
    RosterOwnership::showControls(0, PlayersClass[0].Price, PlayButton, BuyButton, PriceText);
    LockImage->setActive(false);
    // The static outlives the component, so an index left by an earlier visit has to be cleared
    // before SetPersonObjFunction uses it to hide a model.
    previus = 0;
}

// Leaving the screen stops the success panel's timer: close the panel with it.
void BikeSelectionScript::onDisabled() {
    // The panel reference is tested first because this can run while the panel no longer exists or
    // was never assigned.
    if (engine::Object* panel = PurchaseSuccess.get()) panel->setActive(false);
}

void BikeSelectionScript::fillProfile(const Players& entry) {
    namePlayer->setText(entry.name);
    age->setText(std::to_string(entry.age));
    occupation->setText(entry.occupation);
    // The two skill values go to the bars unscaled, so the roster data has to hold them as fill
    // shares, not as percentages.
    Experiance->fillAmount = entry.Experiance;
    DrivingSkills->fillAmount = entry.DrivingSkills;
}

void BikeSelectionScript::NextFunction() {
    // The browse helper gets the roster size and both arrow buttons along with the index; its
    // result must be in `next` before the call below, which takes no argument and reads the field.
    next = RosterOwnership::browseNext(next, PlayersClass.count(), nextButton, previusButton);
    SetPersonObjFunction();
}

void BikeSelectionScript::PreviousFunction() {
    next = RosterOwnership::browsePrevious(next, PlayersClass.count(), nextButton, previusButton);
    SetPersonObjFunction();
}

void BikeSelectionScript::SetPersonObjFunction() {
    // Has to run before `previus` is overwritten, as it is the only record of which model is
    // showing. Going from entry 0 to entry 1, model 0 is hidden here, `previus` becomes 1, and the
    // camera, model, labels and controls then all follow index 1.
    PlayersClass[previus].PlayerOBJ->setActive(false);
    previus = next;
    cameraController->ChangePlayer(previus); // for every index: a view per roster entry is needed
    if (previus > 2) return;
    const Players& entry = PlayersClass[previus];
    entry.PlayerOBJ->setActive(true);
    fillProfile(entry);
    // One call does two jobs: it sets the play, buy and price controls for this entry, and its
    // result, negated, decides whether the lock covers the bike.
    LockImage->setActive(
        !RosterOwnership::showControls(previus, entry.Price, PlayButton, BuyButton, PriceText));
}

// `Coins` is left as it is: the wallet's coin bar shows the new balance.
void BikeSelectionScript::BuyPlayer() {
    // A false result ends the press here: the lock stays, no success panel opens and the coin bar
    // is not refreshed.
    if (!RosterOwnership::pressBuy(previus, BuyButton, PlayButton, NotCoins)) return;
    LockImage->setActive(false);
    // Runs as a sequence of this component, so the panel can close itself later without holding up
    // the rest of this call.
    start(RosterOwnership::showPurchaseSuccess(PurchaseSuccess), "PurchasesSuccessTextDely");
    InAppPurchaseScript::_instance->ActivateCoins();
}

void BikeSelectionScript::nextButtonFunction() {
    RosterOwnership::goNext(world(), NextScen);
}

void BikeSelectionScript::BackFunction() {
    RosterOwnership::goBack(world());
}

void BikeSelectionScript::StoresFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    InAppPurchaseScript::_instance->InappCanvasFunction();
}

void BikeSelectionScript::RewardedFunction() {
    SoundManager::Instance()->PlayBtnClickSound();
    InAppPurchaseScript::_instance->RewardButtonFunction(0);
}
