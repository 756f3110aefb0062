// game/wiring/CoinFlight.hpp — a scene-data helper: when coins are paid, a few coin sprites fly across the
// screen to the coin counter, so a reward is seen and not only read.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vec2.hpp"

namespace engine {
class Object;
class RectTransform;
template <class T>
class Reflector;
} // namespace engine

// Watches the stored balance as the counters do (CoinBalanceLabel); the counters themselves show the new
// balance at once, the flight is only a picture. While live, each rise of the balance launches one
// sprite per `coinsPerSprite` coins paid (at least one, at most `maxSprites`), `stagger` seconds apart,
// from the centre of `start` to the centre of the first of `counters` that is active in the hierarchy,
// or, with none, of the wallet's coin bar when it is shown; with none of those nothing flies. Each
// sprite takes `flightSeconds` of game time on a rising arc, shrinking as it lands, then hides: a pause
// holds them. Sprites are children of this object (a rectangle over the whole screen), made as needed
// and reused. Coins paid while the helper is not live do not fly later.
class CoinFlight : public engine::Component {
public:
    engine::Ref<engine::RectTransform> start;
    engine::List<engine::Ref<engine::RectTransform>> counters;
    std::string sprite = "ui/coin";
    float size = 72.0f; // reference pixels
    float flightSeconds = 0.7f;
    float stagger = 0.08f;
    int coinsPerSprite = 2;
    int maxSprites = 6;

    static void reflect(engine::Reflector<CoinFlight>& r);

    int flying() const; // sprites on their way (waiting to start included)
    const std::vector<engine::Ref<engine::Object>>& sprites() const { return sprites_; }

protected:
    void onEnabled() override;
    void onLateUpdate() override;
    void onDisabled() override;

private:
    struct Flight {
        float wait = 0; // seconds before it sets off
        float t = 0;    // seconds flown
        bool live = false;
        engine::Vec2 from;
        engine::Vec2 to;
    };
    void launch(int coins);
    bool target(engine::Vec2& at) const;
    engine::Object& spriteFor(std::size_t index);

    int seen_ = 0;
    std::vector<Flight> flights_;
    std::vector<engine::Ref<engine::Object>> sprites_; // by flight
};
