// engine/services/InterstitialAd.hpp — the ready-made interstitial scene object ("InterstitialAd").
#pragma once
#include "engine/services/AdObject.hpp"

namespace engine {

// Fields: onLoaded, onLoadFailed, onShowFailed, onShown, onClicked, onClosed, onImpression.
// Methods: isReady(), present().
class InterstitialAd : public AdObject {
public:
    AdKind kind() const override { return AdKind::Interstitial; }
    static void reflect(Reflector<InterstitialAd>& r);
};

} // namespace engine
