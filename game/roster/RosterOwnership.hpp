// game/roster/RosterOwnership.hpp — the rule both rider and bike screens share: what entries 1 and 2
// cost, and how their ownership is stored under "Pl" + index.
#pragma once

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

} // namespace RosterOwnership
