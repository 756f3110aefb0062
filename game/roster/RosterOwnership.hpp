// game/roster/RosterOwnership.hpp — what the rider and bike screens share: what entries 1 and 2 cost, how
// their ownership is stored under "Pl" + index, and the presses of the controls both screens carry.
#pragma once
#include <string>

#include "engine/core/Ref.hpp"
#include "engine/core/Sequence.hpp"

namespace engine {
class Object;
class TextLabel;
class World;
} // namespace engine

// Entry 0 is free and owned for good, and its key is never written. Entry n in {1, 2} is owned when
// "Pl" + n holds n: the value is at the same time the player object the combat flow uses.
namespace RosterOwnership {

// The fixed amount charged for an entry, whatever its label shows; 0 for an entry that is not sold.
int charge(int index);
bool owned(int index);
// Writes the ownership of entry 1 or 2 and flushes the store.
void store(int index);
// Buys entry `index` when it is sold and the balance covers its charge: the coins are taken and the
// ownership is stored in one store transaction, so that a kill at any instant keeps both or neither.
// False, changing nothing, otherwise.
bool buy(int index);

// Browsing a roster of `count` entries wraps at both ends; each control hides itself when it reaches
// its own end and shows the other. The index after (before) `index`.
int browseNext(int index, int count, const engine::Ref<engine::Object>& nextButton,
               const engine::Ref<engine::Object>& previousButton);
int browsePrevious(int index, int count, const engine::Ref<engine::Object>& nextButton,
                   const engine::Ref<engine::Object>& previousButton);
// The controls of the entry shown: Play when it is owned; otherwise Buy, and the price display (the
// label's parent) with the entry's listed `price`. True when it is owned.
bool showControls(int index, int price, const engine::Ref<engine::Object>& playButton,
                  const engine::Ref<engine::Object>& buyButton,
                  const engine::Ref<engine::TextLabel>& priceText);
// Buy pressed on entry `index`, with its click: buy() refused shows the not-enough-coins panel and
// gives false; bought, Buy gives way to Play and it gives true (the screen then shows its success).
bool pressBuy(int index, const engine::Ref<engine::Object>& buyButton,
              const engine::Ref<engine::Object>& playButton, const engine::Ref<engine::Object>& notCoins);
// The purchase-success panel, for a moment of game time; the screen that bought starts it.
engine::Sequence showPurchaseSuccess(engine::Ref<engine::Object> panel);
// Next (on to the screen's next scene) and Back (to the main menu), each with its click.
void goNext(engine::World& world, const std::string& scene);
void goBack(engine::World& world);

} // namespace RosterOwnership
