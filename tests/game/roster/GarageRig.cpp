// tests/game/roster/GarageRig.cpp — the headless rig of the roster tests.
#include "tests/game/roster/GarageRig.hpp"

#include <filesystem>

#include "engine/audio/AudioTypes.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/graphics/GraphicsTypes.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/services/ServiceTypes.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiTypes.hpp"
#include "game/GameTypes.hpp"
#include "game/ads/InAppPurchaseScript.hpp"
#include "game/ads/MaxSdkManager.hpp"
#include "game/profile/Preferences.hpp"

namespace rostertest {

// Builds the rig in dependency order: types are registered before a scene can name them, the
// temporary directory exists before the store and the services are given its path, and input
// precedes the UI system that takes a reference to it. No scene is loaded here, so a test can
// still write coins and prefs that the garage reads as it starts.
void GarageTest::SetUp() {
    engine::registerUiTypes();
    engine::registerGraphicsTypes();
    engine::registerServiceTypes();
    engine::registerAudioTypes();
    village::registerGameTypes();
    // The service components of the splash scene, in case the game's registration does not name them.
    if (!engine::TypeRegistry::find("MaxSdkManager")) {
        engine::TypeRegistry::add<MaxSdkManager>("MaxSdkManager");
        engine::TypeRegistry::add<InAppPurchaseScript>("InAppPurchaseScript");
    }
    engine::Statics::resetAll();
    static bool materialsLoaded = false; // once per process: a second load would define each name twice
    if (!materialsLoaded) engine::Materials::load(VILLAGE_ROSTER_FIXTURES);
    materialsLoaded = true;
    // Materials stay loaded from one test to the next, so a skin texture set by an earlier test
    // has to be cleared here.
    engine::Materials::resetAll();
    // mkdtemp fills in the trailing X characters in place, so this must be a writable array rather
    // than a pointer to a literal.
    char pattern[] = "/tmp/roster-test-XXXXXX";
    dir_ = mkdtemp(pattern);
    store_ = engine::PrefStore::open(dir_);
    // Prefs is handed a raw pointer while store_ keeps ownership, which is why TearDown uninstalls
    // it before the store is released.
    engine::Prefs::install(store_.get());
    audio_ = std::make_unique<engine::AudioSystem>(VILLAGE_ROSTER_FIXTURES, true);
    audio_->attach(world_);
    input_ = std::make_unique<engine::Input>(world_);
    ui_ = std::make_unique<engine::UiSystem>(world_, *input_);
    engine::Services::Config config;
    config.scenario = true;
    config.dataDirectory = dir_;
    services_ = std::make_unique<engine::Services>(std::move(config));
    services_->attach(world_);
    loader_ = std::make_unique<engine::SceneLoader>(world_, VILLAGE_ROSTER_FIXTURES);
}

// Takes the rig down in the reverse order of SetUp, after detaching the services and audio and
// dropping the world's objects while the systems still exist. The directory goes last, once the
// store in it has been released.
void GarageTest::TearDown() {
    services_->detach();
    audio_->detach();
    world_.dropAll();
    loader_.reset();
    services_.reset();
    ui_.reset();
    input_.reset();
    audio_.reset();
    engine::Prefs::install(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
}

void GarageTest::openGarage() {
    world_.loadScene("Garage");
    world_.frame();
}

// Passes through another scene for one frame, so the garage is built anew; fetch components again
// afterwards instead of keeping references from the earlier visit.
void GarageTest::reopenGarage() {
    world_.loadScene("Next");
    world_.frame();
    openGarage();
}

void GarageTest::frames(int n) {
    for (int i = 0; i < n; ++i) world_.frame();
}

// Throws instead of returning null, so a misspelled name in shown, label, fill, pressable or comp
// fails with that name in the message.
engine::Object& GarageTest::obj(const std::string& name) const {
    engine::Object* o = world_.findByName(name);
    if (!o) throw std::runtime_error("no object \"" + name + "\" in the fixture");
    return *o;
}

std::string GarageTest::label(const std::string& name) const {
    return comp<engine::TextLabel>(name).text();
}
float GarageTest::fill(const std::string& name) const {
    return comp<engine::Image>(name).fillAmount;
}
bool GarageTest::pressable(const std::string& name) const {
    return comp<engine::Button>(name).isPressable();
}

void GarageTest::setCoins(int value) {
    Preferences::Instance().coins(value);
}
int GarageTest::coins() const {
    return Preferences::Instance().coins();
}
int GarageTest::pref(const std::string& key) const {
    // The unusual default marks an absent key, so it can't pass for a stored 0 or 1.
    return engine::Prefs::getInt(key, -12345);
}
bool GarageTest::hasPref(const std::string& key) const {
    return engine::Prefs::hasKey(key);
}

} // namespace rostertest
