// tests/game/mission/MissionRig.cpp — building and driving the headless play scene.
#include "tests/game/mission/MissionRig.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/AudioTypes.hpp"
#include "engine/core/Statics.hpp"
#include "engine/data/SceneLoader.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/graphics/GraphicsTypes.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/graphics/Models.hpp"
#include "engine/input/Input.hpp"
#include "engine/input/Screen.hpp"
#include "engine/particles/ParticleTypes.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/services/ServiceTypes.hpp"
#include "engine/services/Services.hpp"
#include "engine/timeline/TimelineLibrary.hpp"
#include "engine/timeline/TimelineTypes.hpp"
#include "engine/tween/TweenTypes.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiTypes.hpp"
#include "game/GameTypes.hpp"
#include "kit/KitTypes.hpp"

namespace missiontest {

namespace {
// The base is TMPDIR, or /tmp when that variable is unset or empty. With TMPDIR=/var/tmp the
// result is /var/tmp/village-mission- plus six characters chosen by mkdtemp, so rigs running side
// by side get separate directories.
std::string scratchDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/village-mission-XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer rather
    // than the string's constant data.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) throw std::runtime_error("cannot make a scratch directory");
    return buf.data();
}
} // namespace

// The same construction order as the game's runtime: input and UI hook into the world's frame, then
// the services, physics and the scene loader.
MissionRig::MissionRig(bool gameAssets) {
    engine::Screen::reset();
    engine::registerUiTypes();
    engine::registerGraphicsTypes();
    engine::registerPhysicsTypes();
    engine::registerTweenTypes();
    engine::registerTimelineTypes(); // the cut-scenes carry timelines
    engine::registerParticleTypes(); // the vehicles raise dust
    engine::registerServiceTypes();
    engine::registerAudioTypes();
    kit::registerKitTypes();
    village::registerGameTypes();
    engine::Statics::resetAll();

    dir_ = scratchDirectory();
    store_ = engine::PrefStore::open(dir_);
    // Prefs is handed a raw pointer while store_ keeps ownership, so the destructor uninstalls it
    // before freeing the store.
    engine::Prefs::install(store_.get());
    audio_ = std::make_unique<engine::AudioSystem>(VILLAGE_SOURCE_ASSETS, true);
    engine::Services::Config config;
    config.scenario = true; // initialised, nothing ready: no ad covers the scene
    config.dataDirectory = dir_;
    services_ = std::make_unique<engine::Services>(std::move(config));
    input_ = std::make_unique<engine::Input>(world);
    ui_ = std::make_unique<engine::UiSystem>(world, *input_);
    services_->attach(world);
    physics_ = engine::PhysicsSystem::install(world);
    // The flag is set only by a rig that asks for game assets, so an earlier fixture rig does not
    // use up the one load.
    static bool materialsLoaded = false; // once per process: the library keeps its definitions
    if (gameAssets && !materialsLoaded) {
        engine::Materials::load(VILLAGE_SOURCE_ASSETS);
        materialsLoaded = true;
    }
    // These roots are static, so both branches set them: a fixture rig built after a game-assets
    // rig must not inherit its root.
    engine::TimelineLibrary::setAssetRoot(gameAssets ? VILLAGE_SOURCE_ASSETS : MISSION_FIXTURES);
    engine::Models::setAssetRoot(gameAssets ? VILLAGE_SOURCE_ASSETS : MISSION_FIXTURES);
    loader_ =
        std::make_unique<engine::SceneLoader>(world, gameAssets ? VILLAGE_SOURCE_ASSETS : MISSION_FIXTURES);
    audio_->attach(world);
}

// Teardown detaches audio and services, then drops the world's objects while the systems still
// exist. The systems then go in the reverse of their construction order, which frees the UI before
// the input it was built on. The directory is removed only once the store opened on it is gone.
MissionRig::~MissionRig() {
    audio_->detach();
    services_->detach();
    world.dropAll();
    loader_.reset();
    physics_.reset();
    ui_.reset();
    input_.reset();
    services_.reset();
    audio_.reset();
    engine::Prefs::install(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
    engine::Screen::reset();
}

void MissionRig::load(const std::string& scene) {
    // A failed ASSERT returns from this function only: the frame is skipped and the failure
    // recorded, but the calling test carries on unless it checks for it.
    ASSERT_TRUE(loader_->loadNow(scene)) << "fixture scene " << scene;
    world.frame();
}

void MissionRig::loadFile(const std::string& path, const std::string& scene) {
    ASSERT_TRUE(loader_->loadFileNow(path, scene)) << path;
    world.frame();
}

void MissionRig::frames(int n) {
    for (int i = 0; i < n; ++i) world.frame();
}

// Throws on an unknown name, so active() and component() can use the reference without a null
// check.
engine::Object& MissionRig::find(const std::string& name) const {
    engine::Object* o = world.findByName(name);
    if (!o) throw std::runtime_error("no object \"" + name + "\" in the fixture");
    return *o;
}

void MissionRig::tap(engine::Object& target) {
    engine::Rect r = target.requireComponent<engine::RectTransform>().screenRect();
    // The rectangle's origin plus half its size: x = 100 with width 40 gives 120.
    engine::Vec2 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    // Static, so each tap in the process gets a new id, even across rigs; the release reuses the
    // id of its own press.
    static int64_t finger = 0;
    input_->pushTouchDown(++finger, centre, engine::PointerSpace::Reference);
    // This frame lets the press be processed before the release is queued.
    world.frame();
    input_->pushTouchUp(finger, centre, engine::PointerSpace::Reference);
    world.frame();
}

// A missing key reads as -1, which a test cannot tell from a stored -1.
int MissionRig::pref(const std::string& key) const {
    return engine::Prefs::getInt(key, -1);
}
void MissionRig::setPref(const std::string& key, int value) {
    engine::Prefs::setInt(key, value);
}
int MissionRig::interstitials() const {
    return services_->ads().requests(engine::AdKind::Interstitial);
}
bool MissionRig::mrecShown() const {
    return services_->ads().view(engine::AdSize::MediumRectangle).shown();
}
bool MissionRig::audioPaused() const {
    return audio_->paused();
}
int MissionRig::analyticsCount(const std::string& event) const {
    int n = 0;
    for (const auto& e : services_->analytics().events())
        if (e.name == event) ++n;
    return n;
}
std::vector<std::string> MissionRig::played() const {
    std::vector<std::string> out;
    for (const auto& p : audio_->plays()) out.push_back(p.clip);
    return out;
}

} // namespace missiontest
