// game/screens/VideoLevel.cpp — the granted level or the profile's.
#include "game/screens/VideoLevel.hpp"

#include "game/combat/GameManager.hpp"
#include "game/profile/Preferences.hpp"
#include "game/screens/LevelSelection.hpp"

bool VideoLevel::Granted() {
    return GameManager::IFRewardVedioLevel;
}

int VideoLevel::LevelToPlay() {
    return Granted() ? LevelSelection::LevelToPLayOnVideo : Preferences::Instance().Level();
}

void VideoLevel::End() {
    GameManager::IFRewardVedioLevel = false;
}
