// game/roster/TractorSelection.hpp — the tractor screen: two paint schemes on the shared tractor
// material, skin 1 bought once for 3000 coins, Play to the loading screen.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/data/AssetRef.hpp"

namespace engine {
template <class T>
class Reflector;
class Image;
class Object;
class TextLabel;
} // namespace engine

// The chosen skin is nothing but the texture set on the shared material, which the play scene's
// tractor draws with; no key or static records it. Skin 0 is free; skin 1 is locked until bought,
// and its purchase is stored under "TractorSkin1" (1, flushed). A locked skin shows the lock, Buy and
// the rewarded-video control; an unlocked one shows Play only, so a skin is paid for once.
// Every visit of the screen, a return to its tab included, starts at skin 0.
class TractorSelection : public engine::Component {
public:
    engine::MaterialAsset TractorMat;
    engine::List<engine::TextureAsset> AllTex; // indexed by id; at least 2
    int id = 0;
    engine::Ref<engine::Object> PlayButton;
    engine::Ref<engine::Object> LockSprite;
    engine::Ref<engine::Object> RewardedVideoBtn; // its action is bound in the scene data
    engine::Ref<engine::Image> specImg;
    engine::List<engine::SpriteAsset> specSpr; // indexed by id
    engine::Ref<engine::Object> BuyButton;
    engine::Ref<engine::Object> OpenPanel; // not enough coins
    engine::Ref<engine::Object> PurchasedTrackter;
    engine::Ref<engine::TextLabel> Coins;

    static constexpr int price = 3000;

    static void reflect(engine::Reflector<TractorSelection>& r);

    void Next();
    void Previous();
    void BuyFunction();
    void Play();
    void Back();
    void SetNewTexture(int TexID);

    static bool skinUnlocked(int skin);

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    engine::Sequence PurchasedSuccess();
};
