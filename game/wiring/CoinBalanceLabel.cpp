// game/wiring/CoinBalanceLabel.cpp — reads the stored balance each frame, writes the label on a change.
#include "game/wiring/CoinBalanceLabel.hpp"

#include <algorithm>

#include "engine/data/Reflector.hpp"
#include "game/profile/Preferences.hpp"

namespace {
// The stored key itself, read soundly: the profile object reloads all of its values on each access.
int storedCoins() {
    return Preferences::storedCoins();
}
} // namespace

void CoinBalanceLabel::reflect(engine::Reflector<CoinBalanceLabel>& r) {
    r.field("label", &CoinBalanceLabel::label)
        .field("gained", &CoinBalanceLabel::gained)
        .field("hideZero", &CoinBalanceLabel::hideZero)
        .field("prefix", &CoinBalanceLabel::prefix)
        .field("suffix", &CoinBalanceLabel::suffix);
}

void CoinBalanceLabel::onCreated() {
    start_ = storedCoins();
}

void CoinBalanceLabel::onEnabled() {
    onLateUpdate();
}

int CoinBalanceLabel::number() const {
    int coins = storedCoins();
    return gained ? std::max(0, coins - start_) : coins;
}

void CoinBalanceLabel::onLateUpdate() {
    int n = number();
    if (showing_ && n == shown_) return;
    showing_ = true;
    shown_ = n;
    label->setText(hideZero && n == 0 ? std::string() : prefix + std::to_string(n) + suffix);
}
