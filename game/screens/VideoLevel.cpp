// game/screens/VideoLevel.cpp — the granted level or the profile's.
#include "game/screens/VideoLevel.hpp"

#include <algorithm>
#include <string>

#include "engine/core/Log.hpp"
#include "game/combat/GameManager.hpp"
#include "game/profile/StoredValue.hpp"
#include "game/screens/LevelProgress.hpp"
#include "game/screens/LevelSelection.hpp"

// Picks the level index from two statics kept elsewhere: GameManager's flag says whether a grant
// holds, LevelSelection's number says which level. End clears only the flag; the number stays but
// is not read here while the flag is false.
bool VideoLevel::Granted() {
    return GameManager::IFRewardVedioLevel;
}

int VideoLevel::LevelToPlay(int levelCount) {
    if (!Granted()) return LevelProgress::Level(levelCount);
    const int granted = LevelSelection::LevelToPLayOnVideo;
    // A count of 0 gives 0, not -1, so clamp's upper bound never falls below its lower.
    const int last = std::max(0, levelCount - 1);
    if (granted >= 0 && granted <= last) return granted;
    // With 10 levels, 12 becomes 9 and -1 becomes 0.
    const int played = std::clamp(granted, 0, last);
    if (StoredValue::firstReport("LevelToPLayOnVideo"))
        engine::Log::warning("screens: the level granted through a video, " + std::to_string(granted) +
                             ", is not 0.." + std::to_string(last) + "; playing " + std::to_string(played));
    return played;
}

void VideoLevel::End() {
    GameManager::IFRewardVedioLevel = false;
}
