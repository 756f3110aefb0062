// engine/services/WebOpener.cpp — the check, the record and the hand-over to xdg-open.
#include "engine/services/WebOpener.hpp"

#include "engine/core/Log.hpp"
#include "engine/services/ProcessLauncher.hpp"
#include "engine/services/WebAddress.hpp"

namespace engine {

WebOpener::WebOpener(bool launch, Spawner spawner)
    : launch_(launch), spawner_(std::move(spawner)), launcher_(std::make_unique<ProcessLauncher>()) {}

WebOpener::~WebOpener() = default;

bool WebOpener::openUrl(std::string_view address) {
    std::string why;
    if (!isSafeWebAddress(address, &why)) {
        Log::error("services: refused to open " + quotedAddress(address) + ": " + why);
        return false;
    }
    opened_.emplace_back(address);
    if (!launch_) return true;
    std::vector<std::string> argv{"xdg-open", std::string(address)};
    if (spawner_)
        spawner_(argv);
    else
        launcher_->launch(argv); // a failure to start is its own line; the address still counts as opened
    return true;
}

bool WebOpener::openedSinceMark(std::string_view prefix) const {
    for (size_t i = mark_; i < opened_.size(); ++i)
        if (std::string_view(opened_[i]).starts_with(prefix)) return true;
    return false;
}

void WebOpener::reap() {
    if (launcher_->running() > 0) launcher_->reap();
}

void WebOpener::resetRun() {
    opened_.clear();
    mark_ = 0;
}

} // namespace engine
