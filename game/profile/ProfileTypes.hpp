// game/profile/ProfileTypes.hpp — registers the stored values, the audio service and the keep-alive flag.
#pragma once

namespace village {
void registerProfileTypes();
}
