// game/profile/Preferences.cpp — the profile over the engine's preference store.
#include "game/profile/Preferences.hpp"

#include <climits>

#include "engine/core/Statics.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/profile/StoredKeys.hpp"
#include "game/profile/StoredValue.hpp"
#include "game/screens/ModeSelectionScript.hpp"

// Moves the level, the current mode's unlocked level and the coins between memory and the
// preference store. Instance() builds and loads a new profile, and each setter changes that
// object's copy, then writes all three values back through Save. ModeNum has to stay the same
// between load and write, or the unlock value lands under another mode's key.
std::optional<Preferences> Preferences::_instance;

void Preferences::registerStatics() {
    engine::Statics::addResetHook("Preferences._instance", [] { _instance.reset(); });
}

Preferences Preferences::Instance() {
    Preferences profile;
    profile.Load();
    _instance = profile;
    return profile;
}

std::string Preferences::unlockKey() {
    return StoredKeys::withIndex(StoredKeys::levelUnlockPrefix, ModeSelectionScript::ModeNum);
}

void Preferences::Load() {
    _level = engine::Prefs::getInt(StoredKeys::level, 0);
    _levelUnlock = engine::Prefs::getInt(unlockKey(), 0);
    _coins = storedCoins();
}

// A balance is never negative: the shops compare it with prices and the wallet adds to it.
int Preferences::storedCoins() {
    return StoredValue::inRange(StoredKeys::coins, engine::Prefs::getInt(StoredKeys::coins, 0), 0, INT_MAX);
}

void Preferences::Save() {
    engine::Prefs::setInt(StoredKeys::level, _level);
    engine::Prefs::setInt(unlockKey(), _levelUnlock);
    engine::Prefs::setInt(StoredKeys::coins, _coins);
    engine::Prefs::flush();
}

void Preferences::Reset() {
    // Clears the whole store, not just the three profile keys, so the Load below falls back to 0
    // for each value.
    engine::Prefs::deleteAll();
    engine::Prefs::flush();
    Load();
}

void Preferences::Level(int value) {
    _level = value;
    Save();
}

void Preferences::LevelUnlock(int value) {
    _levelUnlock = value;
    Save();
}

void Preferences::coins(int value) {
    _coins = value;
    Save();
}

int Preferences::AddCoinsClamped(int balance, int amount) {
    // Widened before adding, so the sum itself cannot overflow: 2147483600 + 100 gives 2147483700,
    // which is above INT_MAX and returns 2147483647.
    long long sum = static_cast<long long>(balance) + amount;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}
