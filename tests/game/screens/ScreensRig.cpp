// tests/game/screens/ScreensRig.cpp — building and tearing down the fixture run.
#include "tests/game/screens/ScreensRig.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine/audio/AudioTypes.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/input/Screen.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/services/ServiceTypes.hpp"
#include "engine/ui/UiTypes.hpp"
#include "game/GameTypes.hpp"

namespace screenstest {

ScreensRig::ScreensRig() {
    engine::Screen::reset();
    engine::registerUiTypes();
    engine::registerServiceTypes();
    engine::registerAudioTypes();
    village::registerGameTypes();
    engine::Statics::resetAll(); // every static of the game at its start value, as in a new process

    char pattern[] = "/tmp/screens-test-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a scratch directory");
    dir = pattern;
    store = engine::PrefStore::open(dir);
    engine::Prefs::install(store.get());
    audio = std::make_unique<engine::AudioSystem>(VILLAGE_SOURCE_ASSETS, true);

    engine::Services::Config config;
    config.scenario = true; // initialised at once, nothing ready, the splash recorded but not drawn
    config.dataDirectory = dir;
    services = std::make_unique<engine::Services>(std::move(config));

    world = std::make_unique<engine::World>();
    input = std::make_unique<engine::Input>(*world);
    ui = std::make_unique<engine::UiSystem>(*world, *input);
    services->attach(*world);
    audio->attach(*world);
    loader = std::make_unique<engine::SceneLoader>(*world, SCREENS_FIXTURES);
    load("Services");
    frames(1); // the wallet keeps its object alive on its first frame
}

ScreensRig::~ScreensRig() {
    services->detach();
    audio->detach();
    world->dropAll();
    loader.reset();
    ui.reset();
    input.reset();
    world.reset();
    services.reset();
    engine::Prefs::install(nullptr);
    store.reset();
    audio.reset();
    std::filesystem::remove_all(dir);
}

void ScreensRig::load(const std::string& scene) {
    ASSERT_TRUE(loader->loadNow(scene)) << "fixture scene " << scene;
}

void ScreensRig::frames(int n) {
    for (int i = 0; i < n; ++i) world->frame();
}

} // namespace screenstest
