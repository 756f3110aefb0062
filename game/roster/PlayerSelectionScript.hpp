// game/roster/PlayerSelectionScript.hpp — the rider screen: browse three riders with their profile and
// statistics, buy entries 1 and 2, go on to play; the entry shown last is handed to the combat flow.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "game/roster/Players.hpp"

namespace engine {
template <class T>
class Reflector;
class Image;
class Object;
class TextLabel;
} // namespace engine

// Browsing wraps at both ends; each control hides itself when it reaches its own end and shows the
// other. The roster must hold exactly three entries: entries 1 and 2 cost 1000 and 2000 coins, kept
// under "Pl" + index (see RosterOwnership), shared with the bike screen.
class PlayerSelectionScript : public engine::Component {
public:
    engine::List<Players> PlayersClass;
    int next = 0;       // the index browsed on this visit
    static int previus; // the entry shown last; read by the combat flow when it is created
    engine::Ref<engine::TextLabel> namePlayer;
    engine::Ref<engine::TextLabel> age;
    engine::Ref<engine::TextLabel> occupation;
    engine::Ref<engine::Image> Experiance;
    engine::Ref<engine::Image> DrivingSkills;
    engine::Ref<engine::Image> Speed;
    engine::Ref<engine::Object> PlayButton;
    engine::Ref<engine::Object> BuyButton;
    engine::Ref<engine::Object> PurchaseSuccess;
    engine::Ref<engine::TextLabel> PriceText; // its parent is the price display
    engine::Ref<engine::Object> previusButton;
    engine::Ref<engine::Object> nextButton;
    engine::Ref<engine::Object> NotCoins;
    std::string NextScen;

    static void reflect(engine::Reflector<PlayerSelectionScript>& r);

    void NextFunction();
    void PreviousFunction();
    void BuyPlayer();
    void nextButtonFunction();
    void BackFunction();
    void StoresFunction();
    void RewardedFunction();
    void SetPersonObjFunction();

protected:
    void onFirstFrame() override;
    void onDisabled() override;

private:
    void fillProfile(const Players& entry);
};
