// game/screens/MainMenuUI.hpp — the main menu: play, coins, links, quit; the first-run gift, the menu
// music, the banner and the once-per-run splash ad.
#pragma once
#include "engine/core/Component.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

class MainMenuUI : public engine::Component {
public:
    engine::Ref<engine::Object> red;
    engine::Ref<engine::Object> Blue;
    int a = 0; // the light switched on last: 0 before the first blink, 1 red, 0 blue

    static void reflect(engine::Reflector<MainMenuUI>& r);

    void btn_Play();
    void btn_More_Fun();
    void btn_rate_Now();
    void StoreFunction();
    void PrivacyPolicy();
    void ExitFunction();
    void LightOnOff();

protected:
    void onCreated() override;
    void onFirstFrame() override;
    void onGui() override;

private:
    void giveFirstRunGift();
};
