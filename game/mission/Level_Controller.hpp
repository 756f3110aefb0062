// game/mission/Level_Controller.hpp — mission level set-up: activates the chosen mode's stored level and
// reports the level start.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "game/mission/Level_Class.hpp"

namespace engine {
template <class T>
class Reflector;
}

// Only activates: the level objects are inactive in the scene data, so exactly one level object of
// the chosen mode is active after the first frame.
class Level_Controller : public engine::Component {
public:
    engine::List<Level_Class> _Levels; // one entry per game mode, indexed by ModeNum
    int curLevel = 0;                  // the level of this run; set on the first frame
    bool testLevel = false;            // development override: force testLevelNum
    int testLevelNum = 1;

    static void reflect(engine::Reflector<Level_Controller>& r);

    int levelCount() const; // entries in the current mode's level list

protected:
    void onFirstFrame() override;
};
