// game/mission/Level_Class.hpp — one mode's list of mission level objects, indexed by level number.
#pragma once
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
template <class T>
class Reflector;
class Object;
} // namespace engine

// A plain record of the scene data, not a component. The number of entries is the mode's level count:
// the mission flow controller unlocks and hides Next by it.
struct Level_Class {
    engine::List<engine::Ref<engine::Object>> Levels;

    static void reflect(engine::Reflector<Level_Class>& r);
};
