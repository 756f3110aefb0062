// engine/services/Services.cpp — building the services from a configuration, the frame hooks, the run reset.
#include "engine/services/Services.hpp"

#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/DataDirectory.hpp"
#include "engine/timeline/PlayableDirector.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {
// Builds the ad network, splash, analytics, web opener and app info from one configuration and
// drives them from a world's frame. The constructor publishes the instance through this pointer,
// which the process-wide reset hook reads. attach() installs two hooks: Start advances the
// services' time, Input delivers ad notifications. The services outlive a world, so detach() has
// to run while that world still exists.
Services* g_services = nullptr;
} // namespace

Services* Services::current() {
    return g_services;
}

AdNetwork::Behaviour Services::adBehaviour(const Config& config) {
    const Settings::Simulator& sim = config.settings.simulator;
    AdNetwork::Behaviour b;
    b.closeControlDelaySeconds = sim.interstitialCloseDelaySeconds;
    b.rewardedSeconds = sim.rewardedSeconds;
    b.seed = config.seed;
    // A scenario paces only when it says `ads pacing on`, then by the same numbers as a game run.
    b.pacing.on = sim.interstitialPacing && !config.scenario;
    b.pacing.graceSeconds = sim.interstitialGraceSeconds;
    b.pacing.intervalSeconds = sim.interstitialIntervalSeconds;
    if (config.scenario) {
        b.init = AdNetwork::Behaviour::Init::AtStart;
        b.loads = false;
        b.interstitialReady = false;
        b.rewardedReady = false;
        b.rewardAtEnd = false;
        return b;
    }
    b.init = AdNetwork::Behaviour::Init::AfterDelay;
    b.initDelaySeconds = sim.initDelaySeconds;
    b.initError = sim.initError;
    b.loads = true;
    b.interstitialReady = sim.interstitialReadyAtStart;
    b.rewardedReady = sim.rewardedReadyAtStart;
    b.fillRate = sim.fillRate;
    b.loadDelaySeconds = sim.loadDelaySeconds;
    b.rewardAtEnd = true;
    b.closeAtEnd = config.recording;
    return b;
}

Services::Services(Config config) : config_(std::move(config)) {
    const Settings& s = config_.settings;
    ads_ = std::make_unique<AdNetwork>(adBehaviour(config_));
    splash_ = std::make_unique<SplashAd>(config_.windowed && !config_.scenario, s.simulator.splashSeconds);
    std::string dir = config_.dataDirectory.empty() ? userDataDirectory() : config_.dataDirectory;
    analytics_ = std::make_unique<Analytics>(std::move(dir), s.simulator.analyticsStatus);
    web_ = std::make_unique<WebOpener>(config_.windowed && !config_.scenario, config_.launcher);
    app_ = std::make_unique<AppInfo>(s.packageId);
    app_->setRecording(config_.recording);
    overlay_ = std::make_unique<AdOverlay>(*ads_, *splash_);
    // A full-screen ad takes the screen as another app would: the game hears every finger it had
    // canceled (a held control lets go, a button held when the ad came is not pressed when the
    // finger lifts after it), and the fingers that touch the ad are the ad's.
    ads_->setShowListener([this](AdKind) {
        if (Input* input = world_ ? Input::of(*world_) : nullptr) input->cancelTouches();
    });
    ads_->setCutSceneQuery([this] { return world_ && PlayableDirector::anyUnderway(*world_); });
    g_services = this;
    // A restart returns every static to its start (Statics::resetAll); the run state here goes with
    // them. Registered once per process: the hook finds whichever services exist then.
    static const bool hooked = [] {
        Statics::addResetHook("engine.Services", [] {
            if (Services* services = Services::current()) services->resetRun();
        });
        return true;
    }();
    (void)hooked;
}

Services::~Services() {
    detach();
    // A newer instance may have taken the pointer; only the current one clears it.
    if (g_services == this) g_services = nullptr;
}

void Services::attach(World& world) {
    detach();
    world_ = &world;
    startHook_ = world.addHook(FramePhase::Start, [this] { frameStart(); });
    inputHook_ = world.addHook(FramePhase::Input, [this] { ads_->deliver(world_->frameCount()); });
    if (UiSystem* ui = UiSystem::of(world)) overlay_->attach(*ui);
}

void Services::detach() {
    // Runs even when nothing is attached: the constructor leaves world_ null, and the destructor
    // and attach() both call this unconditionally.
    overlay_->detach();
    if (world_) {
        world_->removeHook(startHook_);
        world_->removeHook(inputHook_);
    }
    world_ = nullptr;
    startHook_ = inputHook_ = 0;
}

void Services::frameStart() {
    if (!overlay_->ui())
        if (UiSystem* ui = UiSystem::of(*world_)) overlay_->attach(*ui);
    double now = world_->unscaledTime();
    ads_->update(now);
    splash_->update(now);
    analytics_->update(now);
}

void Services::resetRun() {
    ads_->resetRun();
    splash_->resetRun();
    analytics_->resetRun();
    web_->resetRun();
    app_->resetRun();
}

void Services::setSeed(uint64_t seed) {
    config_.seed = seed;
    ads_->reseed(seed);
}

void Services::mark() {
    analytics_->mark();
    web_->mark();
}

} // namespace engine
