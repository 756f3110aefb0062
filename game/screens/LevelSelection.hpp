// game/screens/LevelSelection.hpp — the level selection screen: one button per level, locks past the
// highest unlocked one, the picked level stored, a locked level played once through a rewarded video.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/data/AssetRef.hpp"

namespace engine {
template <class T>
class Reflector;
class Button;
} // namespace engine

class LevelSelection : public engine::Component {
public:
    // One button per level, in level order; each has a child "lock" carrying an image.
    engine::List<engine::Ref<engine::Button>> levels;
    engine::SpriteAsset lockSprite; // every locked level's picture unless multipleLocks
    bool multipleLocks = false;
    engine::List<engine::SpriteAsset> multipleLockSprite; // per level; at least as long as levels
    engine::Ref<engine::Button> next_btn;                 // non-interactable in the scene data
    std::string NextScen;                                 // what the back button loads

    // The open screen, for the wallet's slot 6. Set when created and never cleared: it reads empty
    // once the screen's scene is gone.
    static engine::Ref<LevelSelection> _instance;
    static int LevelToPLayOnVideo;
    // Read by nothing: each character drives its own vehicle, so the screen shows no picker; the two
    // handlers that write it keep their rules for any caller.
    static int VehiclSelect;

    static void reflect(engine::Reflector<LevelSelection>& r);

    void btnSelectLevel(int levelNum);
    void Next_BTN();
    void btn_back();
    void RewardedToLevelPlay(int LevelNum);
    void LevelCall();
    void rewardedVideo();
    void SelectVehicaleMode1(int a);
    void SelectMode2Vehicl(int b);

protected:
    void onCreated() override;
    void onFirstFrame() override;

private:
    engine::Sequence enableNext();
};
