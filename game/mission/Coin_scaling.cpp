// game/mission/Coin_scaling.cpp — 0.75 s, the move tween, 0.1 s, the punch.
#include "game/mission/Coin_scaling.hpp"

#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/tween/PunchScale.hpp"
#include "engine/tween/Tween.hpp"

void Coin_scaling::reflect(engine::Reflector<Coin_scaling>& r) {
    r.field("move_forward_anim", &Coin_scaling::move_forward_anim).field("check", &Coin_scaling::check);
}

// The sequence runs once, begun on the frame `check` is set. Beginning a new run on every frame while
// `check` stays set would pile up overlapping tweens and punches that restart each other every frame:
// the coin would never visibly move or settle.
void Coin_scaling::onFirstFrame() {
    check = true;
    start(scaling(), "scaling");
}

engine::Sequence Coin_scaling::scaling() {
    co_await wait(0.75);
    move_forward_anim->play();
    co_await wait(0.1);
    engine::punchScale(object(), {0.2f, 0.2f, 0.2f}, 1.0f, 10, 1.0f);
}
