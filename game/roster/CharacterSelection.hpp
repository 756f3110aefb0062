// game/roster/CharacterSelection.hpp — the character screen: browse the characters, buy a locked one with
// coins, choose an owned one to play; the shown index is the character the mission flow plays.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "game/roster/PlayerClass.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
class TextLabel;
} // namespace engine

// Ownership is "PlayerLocked" + index == 1; character 0 is made owned on the first visit. Browsing
// stops at both ends through the pressable state of Previous and Next only: the index is never
// compared with the roster, so the roster needs at least two entries. No one plays what was not
// bought: leaving the screen on a character that is not owned puts the owned one shown last back in
// CurrentPlayer, and a return to the tab shows that character again.
class CharacterSelection : public engine::Component {
public:
    std::string NextSceneName;
    engine::Ref<engine::Object> SelectButton;
    engine::Ref<engine::Object> BuyButton;
    engine::Ref<engine::Object> PreviousButton; // carries a Button
    engine::Ref<engine::Object> NextButton;     // carries a Button
    static int CurrentPlayer;
    engine::Ref<engine::TextLabel> CoinText; // written only after a buy
    engine::Ref<engine::TextLabel> BuyPriceText;
    engine::Ref<engine::Object> BuyPriceObj;
    engine::Ref<engine::Object> LessCoinPanel;
    engine::Ref<engine::Object> ConfirmPanel;
    engine::List<PlayerClass> playerclass;
    engine::Ref<engine::Object> BuySuccess;

    static void reflect(engine::Reflector<CharacterSelection>& r);

    void Next();
    void Previous();
    void BuyPlayer();
    void BuyConfirm(); // no balance check: reachable only through BuyPlayer
    void ConfirmPanelDisable();
    void Select();
    void LoadNextScene();
    void LoadPreviousScene();
    void BackFunction();
    void StoreFunction();
    void RewardedFunction();
    void CurrentPlayerF();

protected:
    void onFirstFrame() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    void showEntry();
    void showCharacter(int index);
    engine::Sequence LoadNextSceneTimeDelay();
    engine::Sequence TracktorBuySuccess();

    int lastOwned_ = 0;    // the owned character shown last on this visit
    bool started_ = false; // the screen's start has run: an enabling after it is a return to the tab
};
