// game/mission/Level_Controller.cpp — the stored level of the chosen mode, activated.
#include "game/mission/Level_Controller.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/data/Reflector.hpp"
#include "game/ads/MaxSdkManager.hpp"
#include "game/profile/Preferences.hpp"
#include "game/screens/ModeSelectionScript.hpp"

void Level_Controller::reflect(engine::Reflector<Level_Controller>& r) {
    r.field("_Levels", &Level_Controller::_Levels)
        .field("curLevel", &Level_Controller::curLevel)
        .field("testLevel", &Level_Controller::testLevel)
        .field("testLevelNum", &Level_Controller::testLevelNum);
}

// The test override writes the forced level into the stored profile, so it outlives the run. The
// mission flow controller reads Level on its own first frame: this component comes before it in the
// play content so that the override is what it reads.
void Level_Controller::onFirstFrame() {
    if (testLevel) {
        curLevel = testLevelNum;
        Preferences profile = Preferences::Instance();
        profile._level = testLevelNum;
        profile.Save();
    } else {
        curLevel = Preferences::Instance().Level();
    }
    int level = Preferences::Instance().Level();
    _Levels[ModeSelectionScript::ModeNum].Levels[level]->setActive(true);
    engine::Log::write("level " + std::to_string(level));
    engine::Ref<MaxSdkManager>(MaxSdkManager::Instance())->OnLevelStartEvent(curLevel);
}
