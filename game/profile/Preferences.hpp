// game/profile/Preferences.hpp — the player profile: level, unlocked level of the current mode, coins.
#pragma once
#include <optional>
#include <string>

// Holds nothing the store does not hold: every access of Instance loads the three values afresh, and
// every property write saves all three and flushes at once. The unlock key is formed from ModeNum
// at the moment of the load and of the save. A negative stored balance loads as 0; Level and
// LevelUnlock load as stored, since only the scenes that hold a mode's level list know their range.
class Preferences {
public:
    // A profile loaded afresh, by value: every access is a new profile, so none can outlive another's
    // load (a reference kept across a second access would otherwise point at a replaced object).
    static Preferences Instance();

    int Level() const { return _level; }
    void Level(int value);
    int LevelUnlock() const { return _levelUnlock; }
    void LevelUnlock(int value);
    int coins() const { return _coins; }
    void coins(int value);

    void Load();
    void Save();
    void Reset();

    // Coins added past the largest 32-bit value stop there instead of wrapping to a negative balance.
    static int AddCoinsClamped(int balance, int amount);

    int _level = 0;
    int _levelUnlock = 0;
    int _coins = 0;

    static std::optional<Preferences> _instance; // the profile returned by the last access
    static void registerStatics();

    // The stored balance read soundly, for readers that watch the key without a profile.
    static int storedCoins();
    // "levelUnlock" + the current ModeNum.
    static std::string unlockKey();
};
