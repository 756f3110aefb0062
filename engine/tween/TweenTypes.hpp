// engine/tween/TweenTypes.hpp — registers the tween components under the names scene data uses.
#pragma once

namespace engine {

// "Tween" and "PunchScale". Safe to call more than once.
void registerTweenTypes();

} // namespace engine
