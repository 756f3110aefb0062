// app/Runtime.cpp — boot, the run's systems in their construction order, restart and shutdown.
#include "app/Runtime.hpp"

#include "app/Recorder.hpp"

#include <filesystem>

#include "engine/anim/AnimLibrary.hpp"
#include "engine/anim/AnimTypes.hpp"
#include "engine/audio/AudioDeviceOpening.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/AudioTypes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/data/SceneLoader.hpp"
#include "engine/graphics/GraphicsTypes.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/graphics/Models.hpp"
#include "engine/input/Input.hpp"
#include "engine/nav/NavSystem.hpp"
#include "engine/nav/NavTypes.hpp"
#include "engine/particles/ParticleTypes.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/PhysicsTypes.hpp"
#include "engine/platform/DataDirectory.hpp"
#include "engine/prefs/PrefLock.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/services/AppInfo.hpp"
#include "engine/services/ServiceTypes.hpp"
#include "engine/services/Services.hpp"
#include "engine/services/Settings.hpp"
#include "engine/timeline/TimelineLibrary.hpp"
#include "engine/timeline/TimelineTypes.hpp"
#include "engine/tween/TweenTypes.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiTypes.hpp"
#include "game/GameTypes.hpp"
#include "game/wiring/PauseInBackground.hpp"
#include "kit/KitTypes.hpp"

namespace village {

namespace {
// The engine has no registration of its own above its modules: each module that scene data may name
// registers itself.
void registerEngineTypes() {
    engine::registerUiTypes();
    engine::registerPhysicsTypes();
    engine::registerNavTypes();
    engine::registerServiceTypes();
    engine::registerTimelineTypes();
    engine::registerTweenTypes();
    engine::registerParticleTypes();
    engine::registerGraphicsTypes();
    engine::registerAudioTypes();
    engine::registerAnimTypes();
}
} // namespace

Runtime::Runtime(Config config) : config_(std::move(config)) {
    // Resolved here, before a window starts the sound device's worker: finding the directory may touch
    // the environment (engine/platform/DataDirectory.hpp).
    if (config_.prefsPath.empty()) config_.prefsPath = engine::userDataDirectory();
}

Runtime::~Runtime() {
    shutdown();
}

void Runtime::registerTypes() {
    registerEngineTypes();
    kit::registerKitTypes();
    registerGameTypes();
}

bool Runtime::boot() {
    storeInUse_ = false;
    if (!prefsLock_ && !storeUnlockable_) {
        prefsFile_ = engine::PrefStore::resolve(config_.prefsPath);
        engine::PrefLock::Result lock = engine::PrefLock::acquire(prefsFile_);
        if (lock.status == engine::PrefLock::Status::inUse) {
            engine::Log::error("prefs: " + prefsFile_ + " is in use by another running game (" +
                               lock.lockFile + " is locked); not starting a second game on it");
            storeInUse_ = true;
            return false;
        }
        storeUnlockable_ = lock.status == engine::PrefLock::Status::unavailable; // said once, not per boot
        if (storeUnlockable_)
            engine::Log::warning("prefs: cannot lock " + lock.lockFile + " (" + lock.problem +
                                 "); a second game on " + prefsFile_ + " would not be noticed");
        prefsLock_ = std::move(lock.lock);
    }
    registerTypes();
    engine::TimelineLibrary::setAssetRoot(config_.assets);
    engine::AnimLibrary::setAssetRoot(config_.assets);
    engine::Materials::load(config_.assets);      // shared for the process; reset with the statics on restart
    engine::Models::setAssetRoot(config_.assets); // built as scenes name them, kept across restarts
    audio_ = audioOpening_ ? std::make_unique<engine::AudioSystem>(config_.assets, std::move(audioOpening_))
                           : std::make_unique<engine::AudioSystem>(config_.assets, config_.headless);
    audio_->setSuspended(inBackground_); // a boot again (after the attract mode) while out of sight
    prefs_ = engine::PrefStore::open(prefsFile_);
    engine::Services::Config services;
    services.settings = engine::Settings::load(config_.assets + "/settings.json");
    services.scenario = config_.scenario;
    services.windowed = !config_.headless;
    // Analytics lines go beside the store: a scenario's temporary store keeps them out of the user's data.
    services.dataDirectory = std::filesystem::path(prefsFile_).parent_path().string();
    services.seed = config_.seed;
    services.recording = config_.recording;
    services_ = std::make_unique<engine::Services>(std::move(services));
    engine::Prefs::install(prefs_.get());
    startRun();
    if (!loader_->hasIndex()) {
        engine::Log::error("app: no scene index under " + config_.assets + "/scenes");
        return false;
    }
    // A first scene that cannot load would leave an empty world running with nothing to say so.
    if (!loader_->check(loader_->firstScene())) {
        engine::Log::error("app: the first scene \"" + loader_->firstScene() + "\" cannot be loaded");
        return false;
    }
    return true;
}

void Runtime::startRun() {
    // Construction order matters: input and UI hook into the world's frame, the loader installs itself.
    world_ = std::make_unique<engine::World>(config_.seed);
    world_->setFixedStep(config_.step);
    input_ = std::make_unique<engine::Input>(*world_);
    ui_ = std::make_unique<engine::UiSystem>(*world_, *input_);
    ui_->setMinimumTouchSize(minimumTouchSize);
    // Physics steps before the navigation crowds in the same frame phase: install it first.
    physics_ = engine::PhysicsSystem::install(*world_);
    nav_ = engine::NavSystem::install(*world_);
    services_->attach(*world_);
    loader_ = std::make_unique<engine::SceneLoader>(*world_, config_.assets);
    audio_->attach(*world_);
    if (loader_->hasIndex()) world_->loadScene(loader_->firstScene());
    for (auto& hook : runStartHooks_) hook();
}

void Runtime::openAudioAhead() {
    if (!config_.headless && !audio_ && !audioOpening_)
        audioOpening_ = std::make_unique<engine::AudioDeviceOpening>();
}

bool Runtime::soundOpening() const {
    return audioOpening_ || (audio_ && audio_->deviceOpening());
}

bool Runtime::screenshot(const std::string& file, std::string& error) {
    if (!screenshotter_) {
        error = "screenshots need a window or the offscreen renderer, not --headless";
        return false;
    }
    return screenshotter_(file, error);
}

void Runtime::dropRun() {
    if (!world_) return;
    for (auto& hook : runEndHooks_) hook();
    audio_->detach();
    services_->detach(); // before the UI goes: its overlays live there
    world_->dropAll();   // a kill: no callbacks
    nav_.reset();
    physics_.reset();
    loader_.reset();
    ui_.reset();
    input_.reset();
    world_.reset();
}

void Runtime::frame() {
    world_->frame();
    if (inBackground_) pauseInBackground();
}
void Runtime::frame(double realDelta) {
    if (config_.recording) {
        frame();
        return;
    }
    world_->frame(realDelta);
    if (inBackground_) pauseInBackground();
}

void Runtime::pauseInBackground() {
    // Between frames, where a replay's line acts; a headless replay never goes out of sight.
    if (PauseInBackground::pauseInPlay(*world_) && recorder_)
        recorder_->copyLine("call PauseInBackground.PressIfInPlay");
}

void Runtime::lifecycle(engine::PlatformEventKind kind) {
    using Kind = engine::PlatformEventKind;
    if (kind != Kind::background && kind != Kind::foreground) return;
    const bool background = kind == Kind::background;
    if (background == inBackground_) return;
    inBackground_ = background;
    if (!background) {
        if (audio_) audio_->setSuspended(false);
        return;
    }
    if (world_) {
        input_->releaseAll();
        pauseInBackground();
    }
    if (audio_) audio_->setSuspended(true);
    // After the pause: whatever its button wrote is in the flush.
    if (prefs_) prefs_->flush();
}

void Runtime::restart() {
    dropRun();
    // Writes not yet flushed die with the process; the store is read back from its file.
    engine::Prefs::install(nullptr);
    prefs_->abandon();
    prefs_ = engine::PrefStore::open(prefsFile_);
    engine::Prefs::install(prefs_.get());
    engine::Statics::resetAll();
    audio_->setPaused(false);
    audio_->clearPlays();
    startRun();
}

void Runtime::setSeed(uint64_t seed) {
    config_.seed = seed;
    if (world_) world_->random().setSeed(seed);
    if (services_) services_->setSeed(seed);
}

void Runtime::shutdown() {
    audioOpening_.reset(); // a boot that never came: the worker is done before the window can go
    if (world_) {
        world_->destroyAll(); // the clean end: disabled and destroyed callbacks run
        for (auto& hook : runEndHooks_) hook();
        audio_->detach();
        services_->detach();
        nav_.reset();
        physics_.reset();
        loader_.reset();
        ui_.reset();
        input_.reset();
        world_.reset();
    }
    if (prefs_) {
        prefs_->close();
        engine::Prefs::install(nullptr);
        prefs_.reset();
    }
    services_.reset();
    audio_.reset();
    // The game's statics (service instances, the wallet) point into what was just freed: another
    // Runtime in this process (the attract mode, a benchmark's next boot) must not find them.
    engine::Statics::resetAll();
}

bool Runtime::quitRequested() const {
    return services_ && services_->app().quitRequested();
}

} // namespace village
