// engine/services/InterstitialAd.cpp — its scene-data fields.
#include "engine/services/InterstitialAd.hpp"

namespace engine {

void InterstitialAd::reflect(Reflector<InterstitialAd>& r) {
    reflectCommon(r);
}

} // namespace engine
