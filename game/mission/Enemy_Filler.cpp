// game/mission/Enemy_Filler.cpp — one catch empties the bar and ends the chase.
#include "game/mission/Enemy_Filler.hpp"

#include <cstdio>

#include "engine/core/Log.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/Image.hpp"
#include "game/mission/Game_Controller.hpp"

engine::Ref<Enemy_Filler> Enemy_Filler::_instance;

namespace {
// The amount as the shortest plain number: 9 → "9", 4.5 → "4.5".
std::string amountText(float amount) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(amount));
    return buffer;
}
} // namespace

void Enemy_Filler::reflect(engine::Reflector<Enemy_Filler>& r) {
    r.field("loadBarImage", &Enemy_Filler::loadBarImage)
        .field("CurrentAmount", &Enemy_Filler::CurrentAmount)
        .staticField("_instance", &Enemy_Filler::_instance)
        .method("DamageFiller", &Enemy_Filler::DamageFiller);
}

void Enemy_Filler::onCreated() {
    _instance = this;
}

// A single collision empties the bar whatever its amount; a later one empties it again and repeats
// the freezes and the (already active) end cut-scene, which changes nothing.
void Enemy_Filler::DamageFiller() {
    engine::Log::write("curntamnt::" + amountText(CurrentAmount));
    CurrentAmount = 0;
    loadBarImage->fillAmount = 0;
    if (CurrentAmount <= 0) {
        Game_Controller& controller = *Game_Controller::instance;
        controller.FreezeEmeny();
        controller.FreezePlayer();
        controller.End_cutscene();
    }
}
