// game/screens/ScreensTypes.hpp — registers the front-end screens' components and statics.
#pragma once

namespace village {
void registerScreensTypes();
}
