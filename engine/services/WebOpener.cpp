// engine/services/WebOpener.cpp — the check, the record and the hand-over to the browser.
#include "engine/services/WebOpener.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Browser.hpp"
#include "engine/services/WebAddress.hpp"

namespace engine {

WebOpener::WebOpener(bool launch, Launcher launcher) : launch_(launch), launcher_(std::move(launcher)) {}

bool WebOpener::openUrl(std::string_view address) {
    std::string why;
    if (!isSafeWebAddress(address, &why)) {
        Log::error("services: refused to open " + quotedAddress(address) + ": " + why);
        return false;
    }
    opened_.emplace_back(address);
    if (!launch_) return true;
    const std::string& accepted = opened_.back();
    std::string error;
    // A failed hand-over is its own line; the address still counts as opened, as a tap on a phone
    // whose browser did not come up would.
    if (launcher_)
        launcher_(accepted);
    else if (!openInBrowser(accepted, error))
        Log::error("services: cannot hand " + quotedAddress(accepted) + " to the browser: " + error);
    return true;
}

bool WebOpener::openedSinceMark(std::string_view prefix) const {
    for (size_t i = mark_; i < opened_.size(); ++i)
        if (std::string_view(opened_[i]).starts_with(prefix)) return true;
    return false;
}

void WebOpener::resetRun() {
    opened_.clear();
    mark_ = 0;
}

} // namespace engine
