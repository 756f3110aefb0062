// game/mission/Coin_Canvas_destroy.cpp — the display and everything under it, destroyed after 3 s.
#include "game/mission/Coin_Canvas_destroy.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"

void Coin_Canvas_destroy::reflect(engine::Reflector<Coin_Canvas_destroy>&) {}

void Coin_Canvas_destroy::onFirstFrame() {
    start(destroyLater(), "destroyLater");
}

engine::Sequence Coin_Canvas_destroy::destroyLater() {
    co_await wait(3.0);
    world().destroy(&object());
}
