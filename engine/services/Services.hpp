// engine/services/Services.hpp — the platform services of the process: ad network, splash ad,
// analytics, web opener, app info and settings, with their place in the frame.
#pragma once
#include <memory>
#include <string>

#include "engine/services/AdNetwork.hpp"
#include "engine/services/AdOverlay.hpp"
#include "engine/services/Analytics.hpp"
#include "engine/services/AppInfo.hpp"
#include "engine/services/Settings.hpp"
#include "engine/services/SplashAd.hpp"
#include "engine/services/WebOpener.hpp"

namespace engine {

class World;

// One per process, created by the runner before the first scene; game code and the ad objects reach
// it through current(). It outlives runs: a restart drops the world, resets the run state here
// (resetRun, which the run-reset hook of Statics also calls) and attaches to the new world.
//
// How the services behave comes from the settings, except in scenario mode, which fixes what a
// scenario starts from whatever the settings say: the ad network initialised at start (unless the
// scenario holds it before the first frame), no interstitial and no rewarded video ready (pinned:
// they change only by the scenario's commands), a rewarded video's reward only from `ads finish`,
// interstitials unpaced until `ads pacing on`, the splash ad recorded but not drawn. The ad network
// learns from this world's timelines whether a cut-scene plays (its pacing asks). Addresses are
// handed to the browser only in a windowed game run (windowed and not a scenario); otherwise they are
// only recorded.
class Services {
public:
    struct Config {
        Settings settings;
        bool scenario = false;
        bool windowed = false;
        std::string dataDirectory;    // where analytics.jsonl goes; empty: the user's data directory
        WebOpener::Launcher launcher; // replaces the hand-over to the system's browser (tests)
        uint64_t seed = 1;            // the ad network's fill rolls
        bool recording = false;       // the run is recorded: a rewarded video closes itself at its end
    };

    explicit Services(Config config);
    ~Services(); // detaches first
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // The services of the process (the most recent one alive); nullptr before the runner made them.
    static Services* current();

    // Installs the frame hooks on `world` (Start: the services' own time and the analytics results;
    // Input: the ad notifications) and the overlays on its UiSystem (at once when the world has one,
    // else at the first frame that finds one). Replaces an earlier attachment, which is detached
    // first: call detach() before a world or its UI goes.
    void attach(World& world);
    void detach();
    World* world() const { return world_; }

    // A restart: the run's counters back to 0, the splash shows again once, views hidden, nothing on
    // screen or queued, readiness and initialisation back to the defaults, events, opened addresses
    // and the quit request forgotten. The services' clocks start again at 0, as the new world's does.
    void resetRun();
    // The scenario `mark`: later analytics and opened queries look only at what came after.
    void mark();
    // Another seed for the ad network's fill rolls, in this run and every later one (a scenario's
    // `seed` line, before any roll).
    void setSeed(uint64_t seed);

    AdNetwork& ads() { return *ads_; }
    SplashAd& splash() { return *splash_; }
    Analytics& analytics() { return *analytics_; }
    WebOpener& web() { return *web_; }
    AppInfo& app() { return *app_; }
    AdOverlay& overlay() { return *overlay_; }
    const Settings& settings() const { return config_.settings; }
    bool scenarioMode() const { return config_.scenario; }

    // The ad network's run defaults for a configuration.
    static AdNetwork::Behaviour adBehaviour(const Config& config);

private:
    void frameStart();

    Config config_;
    std::unique_ptr<AdNetwork> ads_;
    std::unique_ptr<SplashAd> splash_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<WebOpener> web_;
    std::unique_ptr<AppInfo> app_;
    std::unique_ptr<AdOverlay> overlay_;
    World* world_ = nullptr;
    int startHook_ = 0;
    int inputHook_ = 0;
};

} // namespace engine
