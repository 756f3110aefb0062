// game/combat/EneimesTemplate.hpp — one enemy set of the spawner: its templates and spawn points.
#pragma once
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/TemplateRef.hpp"

namespace engine {
class Object;
template <class T>
class Reflector;
} // namespace engine

struct EneimesTemplate {
    engine::List<engine::TemplateRef> EnemesTemplateObjects;
    engine::List<engine::Ref<engine::Object>> EnemiesInstantiateObjPoint;

    static void reflect(engine::Reflector<EneimesTemplate>& r);
};
