// game/mission/Level_Controller.cpp — the stored level of the chosen mode, activated.
#include "game/mission/Level_Controller.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/ads/MaxSdkManager.hpp"
#include "game/profile/Preferences.hpp"
#include "game/screens/LevelProgress.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "game/screens/VideoLevel.hpp"

void Level_Controller::reflect(engine::Reflector<Level_Controller>& r) {
    r.field("_Levels", &Level_Controller::_Levels)
        .field("curLevel", &Level_Controller::curLevel)
        .field("testLevel", &Level_Controller::testLevel)
        .field("testLevelNum", &Level_Controller::testLevelNum);
}

int Level_Controller::levelCount() const {
    return _Levels[ModeSelectionScript::ModeNum].Levels.count();
}

// The test override writes the forced level into the stored profile, so it outlives the run. The
// mission flow controller reads Level on its own first frame: this component comes before it in the
// play content so that the override is what it reads. A level granted through a video is played (and
// named to analytics) instead of the profile's, as in combat.
void Level_Controller::onFirstFrame() {
    if (testLevel) {
        Preferences profile = Preferences::Instance();
        profile._level = testLevelNum;
        profile.Save();
    }
    curLevel = VideoLevel::LevelToPlay(levelCount());
    _Levels[ModeSelectionScript::ModeNum].Levels[curLevel]->setActive(true);
    engine::Log::write("level " + std::to_string(LevelProgress::Level(levelCount())));
    if (VideoLevel::Granted()) engine::Log::write("LEvelOnPlayVideo__" + std::to_string(curLevel));
    MaxSdkManager::Instance()->OnLevelStartEvent(curLevel);
}
