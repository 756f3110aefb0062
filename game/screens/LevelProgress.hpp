// game/screens/LevelProgress.hpp — the profile's Level and LevelUnlock read soundly against the level
// list of the mode being chosen or played.
#pragma once

// The profile keeps the numbers as stored; only a scene that holds the mode's level list knows what
// they may be. A stored value outside that range (a damaged store, a list that has since grown
// shorter) is read as the nearest sound one, with one line per key per run, and never reaches an
// index. A level count of 0 reads both as 0.
class LevelProgress {
public:
    // Level, in 0..levelCount − 1.
    static int Level(int levelCount);
    // LevelUnlock of the current mode, in 0..levelCount (levelCount: every level open).
    static int LevelUnlock(int levelCount);
};
