// game/wiring/CoinBalanceLabel.hpp — a scene-data helper: a text label that follows the coin balance.
#pragma once
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/TextLabel.hpp"

namespace engine {
template <class T>
class Reflector;
}

// The play screens write the balance into their counters once, when a level starts, and coins picked
// up later change only the stored balance: a counter left alone goes stale (a level-complete panel
// showing what the player had before the level). This keeps a label on the stored balance, read each
// frame and at once when it becomes live (a panel never shows the stale number for a frame), or, with
// `gained`, on the coins gained since the helper was created, so a helper that is live from the
// level's start can show "+10" on a panel that only appears at its end. The label is written only
// when the number changes, so another writer's same value stays untouched.
class CoinBalanceLabel : public engine::Component {
public:
    engine::Ref<engine::TextLabel> label;
    bool gained = false;   // the coins gained since creation (never below 0) instead of the balance
    bool hideZero = false; // an empty text while the number is 0 (a gain line with nothing gained)
    std::string prefix;    // written before the number
    std::string suffix;    // and after it

    static void reflect(engine::Reflector<CoinBalanceLabel>& r);

protected:
    void onCreated() override;
    void onEnabled() override;
    void onLateUpdate() override;

private:
    int number() const;
    int start_ = 0;        // the balance when created
    bool showing_ = false; // something was written
    int shown_ = 0;        // the number last written
};
