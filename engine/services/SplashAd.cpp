// engine/services/SplashAd.cpp — the first request of a run, and the card's own time.
#include "engine/services/SplashAd.hpp"

namespace engine {

void SplashAd::showFirst() {
    requested_ = true;
    ++shows_;
    if (!drawn_) return; // recorded, not drawn
    onScreen_ = true;
    startedAt_ = now_;
}

void SplashAd::update(double unscaledNow) {
    now_ = unscaledNow;
    if (onScreen_ && now_ + 1e-6 >= startedAt_ + seconds_) onScreen_ = false;
}

void SplashAd::resetRun() {
    requested_ = false;
    onScreen_ = false;
    shows_ = 0;
    startedAt_ = 0.0;
    now_ = 0.0;
}

} // namespace engine
