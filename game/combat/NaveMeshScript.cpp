// game/combat/NaveMeshScript.cpp — a waypoint mover on the nav mesh.
#include "game/combat/NaveMeshScript.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/nav/NavAgent.hpp"
#include "game/combat/GameManager.hpp"

namespace {
constexpr float kHaltRange = 30.0f;
}

void NaveMeshScript::reflect(engine::Reflector<NaveMeshScript>& r) {
    r.field("target", &NaveMeshScript::target)
        .field("Num", &NaveMeshScript::Num)
        .field("agent", &NaveMeshScript::agent)
        .field("Player", &NaveMeshScript::Player);
    r.method("SetDestination", &NaveMeshScript::SetDestination);
}

void NaveMeshScript::onFirstFrame() {
    Player = GameManager::Instance->PlayerToStore;
    agent = &object().requireComponent<engine::NavAgent>();
}

// The speed is never set back: once halted the mover stays halted, while its destination keeps being
// renewed whenever the bike is farther away.
void NaveMeshScript::onUpdate() {
    if (engine::distance(Player->transform().position(), transform().position()) <= kHaltRange)
        agent->speed = 0.0f;
    else
        SetDestination(Num);
}

void NaveMeshScript::SetDestination(int num) {
    agent->setDestination(target[num]->transform().position());
}

void NaveMeshScript::onTriggerEnter(const engine::Contact& c) {
    const std::string& tag = c.other->tag();
    if (tag != "TP") return;
    engine::Log::write("collides" + tag);
    if (Num != target.count() - 1) ++Num;
    SetDestination(Num);
}
