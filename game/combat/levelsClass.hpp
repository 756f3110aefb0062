// game/combat/levelsClass.hpp — one game mode's combat level objects, in level order.
#pragma once
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Object;
template <class T>
class Reflector;
} // namespace engine

// Plain scene data. The length of Levels is the mode's level count.
struct levelsClass {
    engine::List<engine::Ref<engine::Object>> Levels;

    static void reflect(engine::Reflector<levelsClass>& r);
};
