// engine/services/AdManager.hpp — the handle that the ad network's initialisation returns: source of the
// views.
#pragma once
#include <string_view>

namespace engine {

class AdBannerView;
class AdNetwork;

// Every initialize() returns a new manager; the network keeps them all for the process, so a handle
// stays valid however long game code keeps it (a static of the game, say). All managers give the
// same two views: a size has one place on screen, whoever asks for it.
class AdManager {
public:
    explicit AdManager(AdNetwork& network) : network_(&network) {}
    AdManager(const AdManager&) = delete;
    AdManager& operator=(const AdManager&) = delete;

    // The view of that size name ("Banner", "MediumRectangle"); nullptr for any other name. Views
    // are given before initialisation completes too.
    AdBannerView* adView(std::string_view sizeName) const;
    // Whether the network has completed its initialisation (the listener may not have run yet).
    bool initialized() const;

private:
    AdNetwork* network_;
};

} // namespace engine
