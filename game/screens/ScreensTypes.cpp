// game/screens/ScreensTypes.cpp — the front-end screens' registrations, with the scene-data helpers
// their scenes use.
#include "game/screens/ScreensTypes.hpp"

#include "engine/data/TypeRegistry.hpp"
#include "game/screens/LevelSelection.hpp"
#include "game/screens/LoadingScene.hpp"
#include "game/screens/MainMenuUI.hpp"
#include "game/screens/ModeSelectionScript.hpp"
#include "game/screens/SplashScene.hpp"
#include "game/wiring/ButtonSound.hpp"
#include "game/wiring/LoadSceneOnPress.hpp"
#include "game/wiring/ModeSwitch.hpp"
#include "game/wiring/StoreIntOnPress.hpp"

namespace village {

// ProgressScreen has no entry of its own: barFull() is pure virtual, so it cannot be instantiated,
// and the two screens derived from it list its fields through reflectCommon(). Each name is a
// literal separate from the C++ identifier, so renaming a class leaves its string as it was.
void registerScreensTypes() {
    using engine::TypeRegistry;
    TypeRegistry::add<SplashScene>("SplashScene");
    TypeRegistry::add<LoadingScene>("LoadingScene");
    TypeRegistry::add<MainMenuUI>("MainMenuUI");
    // Its reflect() also lists the static ModeNum, as LevelSelection's does its own statics.
    TypeRegistry::add<ModeSelectionScript>("ModeSelectionScript");
    TypeRegistry::add<LevelSelection>("LevelSelection");
    // Scene-data helpers of these screens.
    TypeRegistry::add<StoreIntOnPress>("StoreIntOnPress");
    TypeRegistry::add<ModeSwitch>("ModeSwitch");
    TypeRegistry::add<ButtonSound>("ButtonSound");
    TypeRegistry::add<LoadSceneOnPress>("LoadSceneOnPress");
}

} // namespace village
