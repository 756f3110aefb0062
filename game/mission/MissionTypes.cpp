// game/mission/MissionTypes.cpp — the mission play registrations.
#include "game/mission/MissionTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/mission/CoinCollectionScript.hpp"
#include "game/mission/Coin_Canvas_destroy.hpp"
#include "game/mission/Coin_scaling.hpp"
#include "game/mission/End_cutscene.hpp"
#include "game/mission/Enemy_Damage.hpp"
#include "game/mission/Enemy_Filler.hpp"
#include "game/mission/Game_Controller.hpp"
#include "game/mission/GenAnmScript.hpp"
#include "game/mission/Level_Controller.hpp"
#include "game/mission/coin_script.hpp"
#include "game/mission/level_start.hpp"

namespace village {

// Ties each mission component class to a text name through the type registry. Level_Class has no
// entry because it is a plain record held in Level_Controller's list, not a component.
void registerMissionTypes() {
    using engine::TypeRegistry;
    TypeRegistry::add<Game_Controller>("Game_Controller");
    TypeRegistry::add<Enemy_Filler>("Enemy_Filler");
    TypeRegistry::add<Enemy_Damage>("Enemy_Damage");
    // Listed after Game_Controller although its first frame must run earlier, so that a testLevel
    // override is stored before Game_Controller reads the level; that order comes from the play
    // content.
    TypeRegistry::add<Level_Controller>("Level_Controller");
    TypeRegistry::add<level_start>("level_start");
    TypeRegistry::add<GenAnmScript>("GenAnmScript");
    TypeRegistry::add<End_cutscene>("End_cutscene");
    // The name is a separate literal, so renaming the class does not change it.
    TypeRegistry::add<coin_script>("coin_script");
    TypeRegistry::add<CoinCollectionScript>("CoinCollectionScript");
    TypeRegistry::add<Coin_scaling>("Coin_scaling");
    TypeRegistry::add<Coin_Canvas_destroy>("Coin_Canvas_destroy");
}

} // namespace village
