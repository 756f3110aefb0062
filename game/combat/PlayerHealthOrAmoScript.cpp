// game/combat/PlayerHealthOrAmoScript.cpp — a pickup's trigger.
#include "game/combat/PlayerHealthOrAmoScript.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"

// A touch by an object tagged Player plays the sound at once, then a sequence destroys the parent.
// The trigger must therefore be a child of the pickup and carry the AudioSource itself.
void PlayerHealthOrAmoScript::reflect(engine::Reflector<PlayerHealthOrAmoScript>&) {}

void PlayerHealthOrAmoScript::onTriggerEnter(const engine::Contact& c) {
    if (!c.other->compareTag("Player")) return;
    object().requireComponent<engine::AudioSource>().play();
    engine::Log::write("Player");
    start(DelayDestroyObj(), "DelayDestroyObj");
}

engine::Sequence PlayerHealthOrAmoScript::DelayDestroyObj() {
    co_await wait(0.5);
    // The half second before this lets the sound be heard, since its source goes with the parent.
    world().destroy(object().parentRef().require());
}
