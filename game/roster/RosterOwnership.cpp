// game/roster/RosterOwnership.cpp — prices and ownership keys of the rider and bike rosters.
#include "game/roster/RosterOwnership.hpp"

#include "engine/prefs/PrefTransaction.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/profile/Preferences.hpp"
#include "game/profile/StoredKeys.hpp"

namespace RosterOwnership {

int charge(int index) {
    switch (index) {
    case 1:
        return 1000;
    case 2:
        return 2000;
    default:
        return 0;
    }
}

bool owned(int index) {
    if (index == 0) return true;
    return engine::Prefs::getInt(StoredKeys::withIndex(StoredKeys::plPrefix, index), 0) == index;
}

void store(int index) {
    engine::Prefs::setInt(StoredKeys::withIndex(StoredKeys::plPrefix, index), index);
    engine::Prefs::flush();
}

bool buy(int index) {
    const int price = charge(index);
    const int balance = Preferences::Instance().coins();
    if (price == 0 || balance < price) return false;
    engine::PrefTransaction purchase;
    Preferences::Instance().coins(balance - price); // saves; flushed with the ownership at the commit
    store(index);
    purchase.commit();
    return true;
}

} // namespace RosterOwnership
