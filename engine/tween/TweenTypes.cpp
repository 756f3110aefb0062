// engine/tween/TweenTypes.cpp — the tween module's registrations.
#include "engine/tween/TweenTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "engine/tween/PunchScale.hpp"
#include "engine/tween/Tween.hpp"

namespace engine {

void registerTweenTypes() {
    TypeRegistry::add<Tween>("Tween");
    TypeRegistry::add<PunchScale>("PunchScale");
}

} // namespace engine
