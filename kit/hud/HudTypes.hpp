// kit/hud/HudTypes.hpp — registers the play HUD's components.
#pragma once

namespace kit {
// "TargetPointer". Safe to call more than once.
void registerHudTypes();
} // namespace kit
