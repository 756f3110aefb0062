// game/roster/TractorSelection.cpp — the tractor screen.
#include "game/roster/TractorSelection.hpp"

#include <climits>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/prefs/PrefTransaction.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/render/Material.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/StoredKeys.hpp"
#include "game/profile/StoredValue.hpp"
#include "game/roster/CharacterSelection.hpp"
#include "game/screens/ModeSelectionScript.hpp"

void TractorSelection::reflect(engine::Reflector<TractorSelection>& r) {
    r.field("TractorMat", &TractorSelection::TractorMat)
        .field("AllTex", &TractorSelection::AllTex)
        .field("id", &TractorSelection::id)
        .field("PlayButton", &TractorSelection::PlayButton)
        .field("LockSprite", &TractorSelection::LockSprite)
        .field("RewardedVideoBtn", &TractorSelection::RewardedVideoBtn)
        .field("specImg", &TractorSelection::specImg)
        .field("specSpr", &TractorSelection::specSpr)
        .field("BuyButton", &TractorSelection::BuyButton)
        .field("OpenPanel", &TractorSelection::OpenPanel)
        .field("PurchasedTrackter", &TractorSelection::PurchasedTrackter)
        .field("Coins", &TractorSelection::Coins)
        .method("Next", &TractorSelection::Next)
        .method("Previous", &TractorSelection::Previous)
        .method("BuyFunction", &TractorSelection::BuyFunction)
        .method("Play", &TractorSelection::Play)
        .method("Back", &TractorSelection::Back)
        .method("SetNewTexture", &TractorSelection::SetNewTexture);
}

bool TractorSelection::skinUnlocked(int skin) {
    if (skin == 0) return true;
    return skin == 1 && engine::Prefs::getInt(StoredKeys::tractorSkin1, 0) == 1;
}

// The screen is a tab: it is created once and shown again on each return, so a visit starts here
// rather than on the first frame. Each one starts at skin 0 with everything that describes a skin
// (paint, id, lock, Buy or Play, video control, spec sheet) set together; resetting the paint alone
// would leave the last visit's skin 1 controls asking to be paid for over skin 0's paint. The
// balance is read afresh too: another tab may have spent coins since the last visit.
void TractorSelection::onEnabled() {
    int balance = Preferences::Instance().coins();
    Coins->setText(std::to_string(balance));
    engine::Log::write("prefs coins value" + std::to_string(balance));
    id = 0;
    SetNewTexture(id);
    specImg->sprite = specSpr[id];
}

// A locked skin must not ride into play: leaving the screen while one is shown (another tab, another
// scene) puts the free skin back on the material. Leaving also stops the success panel's timer, so
// the panel closes with it.
void TractorSelection::onDisabled() {
    if (!skinUnlocked(id) && !AllTex.empty())
        engine::Materials::get(TractorMat)->mainTexture = AllTex[0].name;
    if (engine::Object* panel = PurchasedTrackter.get()) panel->setActive(false);
}

void TractorSelection::SetNewTexture(int TexID) {
    engine::Materials::get(TractorMat)->mainTexture = AllTex[TexID].name;
    bool unlocked = skinUnlocked(TexID);
    PlayButton->setActive(unlocked);
    LockSprite->setActive(!unlocked);
    BuyButton->setActive(!unlocked);
    RewardedVideoBtn->setActive(!unlocked);
}

void TractorSelection::Next() {
    id = id > 0 ? 0 : id + 1;
    SetNewTexture(id);
    specImg->sprite = specSpr[id];
}

void TractorSelection::Previous() {
    id = id >= 1 ? id - 1 : 1;
    SetNewTexture(id);
    specImg->sprite = specSpr[id];
}

// A skin is paid for once: on an unlocked skin there is nothing to buy (and Buy is not shown there).
// A balance of exactly the price is enough and leaves 0.
void TractorSelection::BuyFunction() {
    if (skinUnlocked(id)) return;
    int balance = Preferences::Instance().coins();
    if (balance < price) {
        OpenPanel->setActive(true);
        return;
    }
    BuyButton->setActive(false);
    engine::PrefTransaction purchase; // the charge and the skin land as one
    Preferences::Instance().coins(balance - price);
    engine::Prefs::setInt(StoredKeys::tractorSkin1, 1);
    engine::Prefs::flush();
    purchase.commit();
    Coins->setText(std::to_string(balance - price));
    InAppPurchaseScript::_instance->ActivateCoins(); // the coin bar shows the new balance at once
    PlayButton->setActive(true);
    LockSprite->setActive(false);
    RewardedVideoBtn->setActive(false);
    SetNewTexture(id);
    start(PurchasedSuccess(), "PurchasedSuccess");
}

engine::Sequence TractorSelection::PurchasedSuccess() {
    PurchasedTrackter->setActive(true);
    co_await wait(1.0);
    PurchasedTrackter->setActive(false);
}

// Play here always starts a chase with the tractor: the farmer (character 0) is the one who drives
// it, and the mode must not be one left from an earlier run (combat has no tractor). Mode selection
// is otherwise the only writer of ModeNum. The stored level may have been picked in another mode, and
// this path skips level selection, so a level the chase has not unlocked yet gives way to the highest
// one it has.
void TractorSelection::Play() {
    ModeSelectionScript::ModeNum = ModeSelectionScript::kChaseMode;
    CharacterSelection::CurrentPlayer = 0;
    Preferences profile = Preferences::Instance(); // read in the chase: its unlock
    // The garage has no level list: only the bottom of the unlock's range is known here (the play
    // scene keeps the level within the chase's list). A stored unlock below 0 would be written as
    // the level to play.
    const int unlocked = StoredValue::inRange(Preferences::unlockKey(), profile.LevelUnlock(), 0, INT_MAX);
    if (profile.Level() > unlocked) profile.Level(unlocked);
    world().loadScene("LoadingScene");
}

void TractorSelection::Back() {
    world().loadScene("MainMenu");
}
