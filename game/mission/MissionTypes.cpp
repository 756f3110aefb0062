// game/mission/MissionTypes.cpp — the mission play registrations, with the play scene's flow helper.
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
#include "game/wiring/CoinFlight.hpp"
#include "game/wiring/ParkApart.hpp"
#include "game/wiring/PlayFlowSelector.hpp"
#include "game/wiring/PlayerVehicleBinder.hpp"
#include "game/wiring/SoundOnEnable.hpp"

namespace village {

void registerMissionTypes() {
    using engine::TypeRegistry;
    TypeRegistry::add<Game_Controller>("Game_Controller");
    TypeRegistry::add<Enemy_Filler>("Enemy_Filler");
    TypeRegistry::add<Enemy_Damage>("Enemy_Damage");
    TypeRegistry::add<Level_Controller>("Level_Controller");
    TypeRegistry::add<level_start>("level_start");
    TypeRegistry::add<GenAnmScript>("GenAnmScript");
    TypeRegistry::add<End_cutscene>("End_cutscene");
    TypeRegistry::add<coin_script>("coin_script");
    TypeRegistry::add<CoinCollectionScript>("CoinCollectionScript");
    TypeRegistry::add<Coin_scaling>("Coin_scaling");
    TypeRegistry::add<Coin_Canvas_destroy>("Coin_Canvas_destroy");
    // The play scene's helper that activates the mission or the combat root before its components exist.
    TypeRegistry::add<PlayFlowSelector>("PlayFlowSelector");
    // The mission content's helper that points camera, controls and minimap at the chosen vehicle.
    TypeRegistry::add<PlayerVehicleBinder>("PlayerVehicleBinder");
    TypeRegistry::add<ParkApart>("ParkApart");
    TypeRegistry::add<CoinFlight>("CoinFlight");
    TypeRegistry::add<SoundOnEnable>("SoundOnEnable");
}

} // namespace village
