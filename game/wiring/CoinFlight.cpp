// game/wiring/CoinFlight.cpp — launching and moving the coin sprites.
#include "game/wiring/CoinFlight.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/profile/Preferences.hpp"

using engine::Vec2;

// Turns a rise in the stored coin balance into sprite flights. Each flight is a slot in flights_,
// paired by index with a reusable sprite in sprites_. onLateUpdate compares the balance with seen_
// and has launch fill free slots, then advances the live ones in the same pass. Clearing live
// frees a slot for reuse; neither list shrinks.
void CoinFlight::reflect(engine::Reflector<CoinFlight>& r) {
    r.field("start", &CoinFlight::start)
        .field("counters", &CoinFlight::counters)
        .field("sprite", &CoinFlight::sprite)
        .field("size", &CoinFlight::size)
        .field("flightSeconds", &CoinFlight::flightSeconds)
        .field("stagger", &CoinFlight::stagger)
        .field("coinsPerSprite", &CoinFlight::coinsPerSprite)
        .field("maxSprites", &CoinFlight::maxSprites);
}

int CoinFlight::flying() const {
    return static_cast<int>(
        std::count_if(flights_.begin(), flights_.end(), [](const Flight& f) { return f.live; }));
}

// The current balance becomes the baseline, so only a later rise counts as a payment.
void CoinFlight::onEnabled() {
    seen_ = Preferences::storedCoins();
}

void CoinFlight::onDisabled() {
    for (std::size_t i = 0; i < flights_.size(); ++i) {
        flights_[i].live = false;
        // Hidden sprites stay in their slots, so enabling again starts clean instead of resuming
        // half-flown coins.
        if (engine::Object* s = sprites_[i].get()) s->setActive(false);
    }
}

// Writes `at` only when it returns true, in the same space as rectOf, before the layer's offset is
// removed.
bool CoinFlight::target(Vec2& at) const {
    for (const auto& counter : counters)
        if (counter && counter->object().activeInHierarchy()) {
            at = engine::RectTransform::rectOf(counter->object()).center();
            return true;
        }
    // Free ride shows the wallet's own coin bar instead of the level's counter.
    if (InAppPurchaseScript* wallet = InAppPurchaseScript::_instance.get())
        if (engine::Object* bar = wallet->coinbar.get();
            bar && bar->activeInHierarchy() && wallet->CoinsText) {
            at = engine::RectTransform::rectOf(wallet->CoinsText->object()).center();
            return true;
        }
    return false;
}

engine::Object& CoinFlight::spriteFor(std::size_t index) {
    while (sprites_.size() <= index) {
        engine::Object* s = world().createObject("FlyingCoin", &object());
        auto* rt = s->addComponent<engine::RectTransform>();
        // A zero anchor lets the sprite take the coordinates launch computes, which have the
        // layer's position subtracted.
        rt->setAnchor({0, 0});
        rt->size = {size, size};
        auto* image = s->addComponent<engine::Image>();
        image->sprite.name = sprite;
        image->preserveAspect = true;
        image->raycastTarget = false; // a coin in flight never takes a touch meant for a control
        s->setActive(false);
        sprites_.push_back(s->ref());
    }
    return *sprites_[index];
}

void CoinFlight::launch(int coins) {
    Vec2 to;
    if (!start || !target(to)) return;
    const engine::Rect layer = engine::RectTransform::rectOf(object());
    const Vec2 from = engine::RectTransform::rectOf(start->object()).center() - layer.position();
    to = to - layer.position();
    // With the defaults, 1 coin gives 0 raised to 1 sprite, 5 coins give 2, and 100 coins give 50
    // cut to 6. The inner max calls prevent a division by zero and keep clamp's upper bound from
    // falling below its lower one.
    const int count = std::clamp(coins / std::max(coinsPerSprite, 1), 1, std::max(maxSprites, 1));
    std::size_t slot = 0;
    for (int i = 0; i < count; ++i) {
        while (slot < flights_.size() && flights_[slot].live) ++slot;
        if (slot == flights_.size()) flights_.emplace_back();
        // A little spread at the start, so a handful of coins reads as a handful.
        const float spread = size * 0.6f * static_cast<float>(i % 3 - 1);
        // With the defaults, i = 3 waits 0.24 seconds and starts 43.2 pixels left of the centre.
        flights_[slot] = Flight{stagger * static_cast<float>(i), 0.0f, true, from + Vec2{spread, 0}, to};
        // The sprite must exist as soon as its flight does: onLateUpdate and onDisabled index
        // sprites_ by flight without a bounds check.
        spriteFor(slot);
        ++slot;
    }
}

void CoinFlight::onLateUpdate() {
    const int coins = Preferences::storedCoins();
    if (coins > seen_) launch(coins - seen_);
    // Updated even when launch found no target, so that rise is dropped, not retried. A fall
    // lowers the baseline too: after spending 50, earning 10 launches for 10.
    seen_ = coins;
    const float dt = static_cast<float>(world().deltaTime());
    for (std::size_t i = 0; i < flights_.size(); ++i) {
        Flight& f = flights_[i];
        if (!f.live) continue;
        engine::Object& s = *sprites_[i];
        // The frame that uses up the wait does not fly yet; movement starts on the next one.
        if (f.wait > 0) {
            f.wait -= dt;
            continue;
        }
        f.t += dt;
        const float u = std::min(f.t / std::max(flightSeconds, 0.01f), 1.0f);
        if (u >= 1.0f) {
            f.live = false;
            s.setActive(false);
            continue;
        }
        // Smoothstep gives a gentle start and landing: u = 0.25 covers about 0.16 of the way, u =
        // 0.5 exactly half.
        const float eased = u * u * (3 - 2 * u);
        const float arc = std::sin(u * 3.14159265f) * size * 1.5f; // up and over, y is down
        auto& rt = s.requireComponent<engine::RectTransform>();
        rt.position = f.from + (f.to - f.from) * eased - Vec2{0, arc};
        const float shrink = 1.0f - 0.45f * u;
        rt.size = {size * shrink, size * shrink};
        // Shown only after position and size are set, so a reused sprite does not appear where its
        // last flight ended.
        if (!s.activeSelf()) s.setActive(true);
    }
}
