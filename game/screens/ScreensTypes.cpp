// game/screens/ScreensTypes.cpp — the front-end screens' registrations.
#include "game/screens/ScreensTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/screens/LevelSelection.hpp"
#include "game/screens/LoadingScene.hpp"
#include "game/screens/MainMenuUI.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "game/screens/SplashScene.hpp"

namespace village {

// Enters the screen components in the type registry, each under its class name as text.
// ProgressScreen is abstract and has no entry; SplashScene and LoadingScene reflect its fields as
// their own through reflectCommon.
void registerScreensTypes() {
    using engine::TypeRegistry;
    TypeRegistry::add<SplashScene>("SplashScene");
    TypeRegistry::add<LoadingScene>("LoadingScene");
    TypeRegistry::add<MainMenuUI>("MainMenuUI");
    TypeRegistry::add<ModeSelectionScript>("ModeSelectionScript");
    TypeRegistry::add<LevelSelection>("LevelSelection");
}

} // namespace village
