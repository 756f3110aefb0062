// game/profile/StoredKeys.hpp — every stored key of the game, in one place.
#pragma once
#include <string>

// Keys that carry a number append it in decimal digits, no separator, no leading zeros.
namespace StoredKeys {

inline constexpr const char* level = "level";
inline constexpr const char* levelUnlockPrefix = "levelUnlock"; // + ModeNum
inline constexpr const char* coins = "coins";
inline constexpr const char* playerLockedPrefix = "PlayerLocked"; // + character index
inline constexpr const char* plPrefix = "Pl";                     // + rider/bike index (1, 2)
inline constexpr const char* rtcPrefix = "RTC";                   // + ladder slot (1..5)
inline constexpr const char* userFirst = "Userfirst";
inline constexpr const char* controlls = "controlls";
inline constexpr const char* isSoundON = "isSoundON";
inline constexpr const char* isMusicON = "isMusicON";
inline constexpr const char* modeSimple = "ModeSimple";
inline constexpr const char* tractorSkin1 = "TractorSkin1";

inline std::string withIndex(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

} // namespace StoredKeys
