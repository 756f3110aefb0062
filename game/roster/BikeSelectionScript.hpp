// game/roster/BikeSelectionScript.hpp — the bike screen: the rider screen's twin for bikes, with a coin
// label, a lock over bikes not owned and a showcase camera that glides to each bike.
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

class CameraController;

// Shares the prices and the "Pl" + index keys with the rider screen (see RosterOwnership): a bike
// bought here is owned there. Its own `previus` reaches no other screen.
class BikeSelectionScript : public engine::Component {
public:
    engine::List<Players> PlayersClass;
    int next = 0;
    static int previus;
    engine::Ref<engine::TextLabel> namePlayer;
    engine::Ref<engine::TextLabel> age;
    engine::Ref<engine::TextLabel> occupation;
    engine::Ref<engine::Image> Experiance;
    engine::Ref<engine::Image> DrivingSkills;
    engine::Ref<engine::Object> PlayButton;
    engine::Ref<engine::Object> BuyButton;
    engine::Ref<engine::Object> PurchaseSuccess;
    engine::Ref<engine::TextLabel> PriceText; // its parent is the price display
    engine::Ref<engine::Object> previusButton;
    engine::Ref<engine::Object> nextButton;
    engine::Ref<engine::Object> NotCoins;
    std::string NextScen;
    engine::Ref<engine::TextLabel> Coins; // set on start; the wallet's coin bar follows buys
    engine::Ref<engine::Object> LockImage;
    engine::Ref<CameraController> cameraController;

    static void reflect(engine::Reflector<BikeSelectionScript>& r);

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
