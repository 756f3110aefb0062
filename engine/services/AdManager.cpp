// engine/services/AdManager.cpp — views by size name, through the network.
#include "engine/services/AdManager.hpp"

#include "engine/services/AdNetwork.hpp"

namespace engine {

AdBannerView* AdManager::adView(std::string_view sizeName) const {
    return network_->viewNamed(sizeName);
}

bool AdManager::initialized() const {
    return network_->initialized();
}

} // namespace engine
