// game/screens/LevelProgress.cpp — stored level progress, read within the mode's level list.
#include "game/screens/LevelProgress.hpp"

#include "game/profile/Preferences.hpp"
#include "game/profile/StoredKeys.hpp"
#include "game/profile/StoredValue.hpp"

int LevelProgress::Level(int levelCount) {
    // The result is an index: with 10 levels, a stored 12 reads as 9.
    return StoredValue::inRange(StoredKeys::level, Preferences::Instance().Level(), 0, levelCount - 1);
}

int LevelProgress::LevelUnlock(int levelCount) {
    // The bound is one higher than for Level: with 10 levels, 10 stays 10, so never index with it.
    return StoredValue::inRange(Preferences::unlockKey(), Preferences::Instance().LevelUnlock(), 0,
                                levelCount);
}
