// tests/engine/services/AdPacingTest.cpp — a paced network declines interstitials in the grace period of
// a run, within the interval of the last one shown and while a cut-scene plays, as a failed show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/World.hpp"
#include "engine/services/InterstitialAd.hpp"
#include "engine/services/Services.hpp"
#include "engine/timeline/PlayableDirector.hpp"
#include "engine/timeline/TimelineAsset.hpp"
#include "tests/engine/services/ServicesRig.hpp"

using namespace engine;

namespace {

constexpr double kGrace = 10.0;
constexpr double kInterval = 30.0;
constexpr double kStep = 0.25; // a frame: every time below is exact

// Services on a world that a restart replaces, as the runner's does, with one interstitial object.
class PacingRig {
public:
    PacingRig(bool pacing, Settings::Simulator sim, bool scenario = true) : services_(config(sim, scenario)) {
        services_.ads().setPacing(pacing);
        beginRun();
    }
    ~PacingRig() { services_.detach(); }

    // A kill and a new run: the world goes without callbacks, the services reset, a new world.
    void restart() {
        services_.detach();
        world.reset();
        services_.resetRun();
        beginRun();
    }

    // Frames until the run's unscaled clock reads `seconds`.
    void runTo(double seconds) {
        while (world->unscaledTime() + 1e-9 < seconds) world->frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame();
    }

    // Asks for an interstitial now and runs the frame that judges it: whether it went on screen. One
    // that went on screen is closed again.
    bool ask() {
        int shown = ads().shows(AdKind::Interstitial);
        ad->present();
        frames(1);
        bool went = ads().shows(AdKind::Interstitial) > shown;
        if (went) {
            ads().finish();
            frames(1);
        }
        return went;
    }

    // A cut-scene of `seconds`, played now, held at its end.
    PlayableDirector& cutScene(double seconds) {
        Object* o = world->createObject("Cutscene");
        o->setActive(false);
        auto* d = o->addComponent<PlayableDirector>();
        d->playOnAwake = false;
        auto asset = std::make_shared<TimelineAsset>();
        asset->duration = seconds;
        d->setAsset(asset);
        o->setActive(true);
        d->play();
        return *d;
    }

    AdNetwork& ads() { return services_.ads(); }
    const AdNotice& lastNotice() { return ads().delivered().back(); }

    std::unique_ptr<World> world;
    InterstitialAd* ad = nullptr;

private:
    static Services::Config config(Settings::Simulator sim, bool scenario) {
        Services::Config c;
        c.scenario = scenario;
        c.windowed = !scenario;
        c.dataDirectory = dir().path();
        c.settings.simulator = std::move(sim);
        c.launcher = [](const std::string&) { return true; }; // never a real browser in tests
        return c;
    }
    static svctest::TempDir& dir() {
        static svctest::TempDir d;
        return d;
    }
    void beginRun() {
        world = std::make_unique<World>();
        world->setFixedStep(kStep);
        services_.attach(*world);
        ad = world->createObject("Interstitial")->addComponent<InterstitialAd>();
        if (services_.scenarioMode()) ads().setReady(AdKind::Interstitial, true);
    }

    Services services_;
};

Settings::Simulator paced() {
    Settings::Simulator s;
    s.interstitialGraceSeconds = kGrace;
    s.interstitialIntervalSeconds = kInterval;
    return s;
}

// Starts a cut-scene from its first-frame call, as a level's set-up starts its intro.
class StartsCutSceneOnFirstFrame : public Component {
public:
    std::function<void()> start;

protected:
    void onFirstFrame() override { start(); }
};

// Asks for an interstitial in its every-frame call and destroys the ad object in the same frame, as a
// scene that asks and is left at once.
class PresentsThenGoes : public Component {
public:
    InterstitialAd* ad = nullptr;

protected:
    void onUpdate() override {
        if (!ad) return;
        ad->present();
        world().destroy(&ad->object());
        ad = nullptr;
    }
};

} // namespace

// Each row is one run: the set-up brings the run to the moment of the request (every request is judged
// in the frame after it, 0.25 s later); `shown` is whether the request went on screen.
TEST(AdPacing, InterstitialsKeepTheGracePeriodTheIntervalAndClearOfCutScenes) {
    struct Case {
        const char* rule;
        bool pacing;
        std::function<void(PacingRig&)> setUp;
        bool shown;
    } cases[] = {
        {"grace: judged before the grace period has passed", true,
         [](PacingRig& r) { r.runTo(kGrace - 2 * kStep); }, false},
        {"grace: judged as it ends", true, [](PacingRig& r) { r.runTo(kGrace - kStep); }, true},
        {"interval: judged before the interval since the last one shown", true,
         [](PacingRig& r) {
             r.runTo(12.0);
             ASSERT_TRUE(r.ask()); // on screen at 12.25
             r.runTo(12.25 + kInterval - 2 * kStep);
         },
         false},
        {"interval: judged as it ends", true,
         [](PacingRig& r) {
             r.runTo(12.0);
             ASSERT_TRUE(r.ask());
             r.runTo(12.25 + kInterval - kStep);
         },
         true},
        {"interval: a declined request does not start it again", true,
         [](PacingRig& r) {
             r.runTo(12.0);
             ASSERT_TRUE(r.ask());
             r.runTo(30.0);
             ASSERT_FALSE(r.ask());
             r.runTo(12.25 + kInterval - kStep);
         },
         true},
        {"cut-scene: part-way through", true,
         [](PacingRig& r) {
             r.runTo(20.0);
             r.cutScene(4.0);
             r.runTo(22.0);
         },
         false},
        {"cut-scene: held mid-way by a paused game", true,
         [](PacingRig& r) {
             r.runTo(20.0);
             r.cutScene(4.0);
             r.runTo(21.0);
             r.world->setTimeScale(0);
             r.runTo(30.0);
         },
         false},
        {"cut-scene: started by the set-up that the requesting frame switched on", true,
         [](PacingRig& r) {
             r.runTo(20.0);
             auto* setUp = r.world->createObject("SetUp")->addComponent<StartsCutSceneOnFirstFrame>();
             setUp->start = [&r] { r.cutScene(4.0); };
         },
         false},
        {"cut-scene: one holding its last moment is over", true,
         [](PacingRig& r) {
             r.runTo(20.0);
             r.cutScene(4.0);
             r.runTo(24.5);
         },
         true},
        {"pacing off: in the grace period, during a cut-scene", false,
         [](PacingRig& r) {
             r.cutScene(4.0);
             r.runTo(1.0);
         },
         true},
        {"pacing off: right after another", false,
         [](PacingRig& r) {
             r.runTo(12.0);
             ASSERT_TRUE(r.ask());
         },
         true},
        {"restart: the grace period starts again", true,
         [](PacingRig& r) {
             r.runTo(20.0);
             r.restart();
             r.runTo(kGrace - 2 * kStep);
         },
         false},
        {"restart: the last run's interstitial no longer counts", true,
         [](PacingRig& r) {
             r.runTo(20.0);
             ASSERT_TRUE(r.ask());
             r.restart();
             r.runTo(kGrace - kStep);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        PacingRig rig(c.pacing, paced());
        c.setUp(rig);
        int asked = rig.ads().requests(AdKind::Interstitial);
        int shown = rig.ads().shows(AdKind::Interstitial);
        rig.ad->present();
        EXPECT_EQ(rig.ads().requests(AdKind::Interstitial), asked + 1) << "every request counts";
        rig.frames(1);
        EXPECT_EQ(rig.ads().shows(AdKind::Interstitial), shown + (c.shown ? 1 : 0));
        EXPECT_EQ(rig.ads().adOnScreen(), c.shown);
        EXPECT_EQ(rig.lastNotice().event, c.shown ? AdEvent::Impression : AdEvent::ShowFailed);
        EXPECT_TRUE(rig.ad->isReady()) << "a pinned interstitial stays ready either way";
    }
}

// Shown or declined, nothing is on screen until the frame after the request, when the rules are judged.
TEST(AdPacing, APacedRequestIsJudgedInTheInputStepOfTheNextFrame) {
    PacingRig rig(true, paced());
    rig.runTo(20.0);
    int64_t asked = rig.world->frameCount();
    rig.ad->present();
    EXPECT_FALSE(rig.ads().adOnScreen());
    rig.frames(1);
    ASSERT_TRUE(rig.ads().adOnScreen());
    EXPECT_EQ(rig.lastNotice().frame, asked + 1) << "shown and impression are heard in the same step";

    rig.ads().finish();
    rig.frames(1);
    rig.ad->present(); // within the interval
    rig.frames(1);
    EXPECT_EQ(rig.lastNotice().event, AdEvent::ShowFailed);
    EXPECT_EQ(rig.lastNotice().frame, rig.world->frameCount());
}

TEST(AdPacing, ASecondRequestWhileOneWaitsFailsToShowAndTheFirstGoesOn) {
    PacingRig rig(true, paced());
    rig.runTo(20.0);
    rig.ad->present();
    rig.ad->present();
    rig.frames(1);
    EXPECT_EQ(rig.ads().requests(AdKind::Interstitial), 2);
    EXPECT_EQ(rig.ads().shows(AdKind::Interstitial), 1);
    std::vector<AdEvent> heard;
    for (const AdNotice& n : rig.ads().delivered())
        if (n.kind == AdKind::Interstitial && n.event != AdEvent::Loaded) heard.push_back(n.event);
    EXPECT_EQ(heard, (std::vector<AdEvent>{AdEvent::ShowFailed, AdEvent::Shown, AdEvent::Impression}));
}

TEST(AdPacing, ARequestWhoseObjectIsGoneBeforeItIsJudgedShowsNothing) {
    PacingRig rig(true, paced());
    rig.runTo(20.0);
    auto* leaving = rig.world->createObject("Leaving")->addComponent<PresentsThenGoes>();
    leaving->ad = rig.ad;
    rig.frames(1); // asks in its every-frame step; its object is destroyed at the end of that frame
    ASSERT_EQ(rig.ads().requests(AdKind::Interstitial), 1);
    size_t heard = rig.ads().delivered().size();
    rig.frames(2);
    EXPECT_EQ(rig.ads().shows(AdKind::Interstitial), 0);
    EXPECT_FALSE(rig.ads().adOnScreen());
    EXPECT_EQ(rig.ads().delivered().size(), heard) << "nobody is left to hear of it";
}

// On a network that loads, a showing uses the ad up; a declined one must leave it there, loaded, with
// no new load started.
TEST(AdPacing, ADeclinedRequestOfALoadingNetworkKeepsItsAdReady) {
    Settings::Simulator sim = paced();
    sim.initDelaySeconds = 0.5;
    sim.interstitialReadyAtStart = true;
    PacingRig rig(true, sim, /*scenario=*/false);
    rig.ads().initialize({});
    rig.runTo(1.0);
    ASSERT_TRUE(rig.ad->isReady());
    size_t before = rig.ads().delivered().size();
    EXPECT_FALSE(rig.ask()) << "in the grace period";
    EXPECT_TRUE(rig.ad->isReady());
    ASSERT_EQ(rig.ads().delivered().size(), before + 1);
    EXPECT_EQ(rig.lastNotice().event, AdEvent::ShowFailed);
    rig.runTo(5.0);
    EXPECT_EQ(rig.ads().delivered().size(), before + 1) << "no load was started: nothing was used up";

    rig.runTo(kGrace);
    EXPECT_TRUE(rig.ask());
    EXPECT_FALSE(rig.ad->isReady()) << "a shown one is used up";
}

TEST(AdPacing, AGameRunPacesBySettingsAndAScenarioOnlyWhenItAsks) {
    Services::Config game;
    game.windowed = true;
    game.settings.simulator = paced();
    AdNetwork::Behaviour b = Services::adBehaviour(game);
    EXPECT_TRUE(b.pacing.on);
    EXPECT_EQ(b.pacing.graceSeconds, kGrace);
    EXPECT_EQ(b.pacing.intervalSeconds, kInterval);

    game.settings.simulator.interstitialPacing = false;
    EXPECT_FALSE(Services::adBehaviour(game).pacing.on);

    Services::Config scenario = game;
    scenario.windowed = false;
    scenario.scenario = true;
    scenario.settings.simulator.interstitialPacing = true;
    b = Services::adBehaviour(scenario);
    EXPECT_FALSE(b.pacing.on) << "`ads pacing on` turns it on";
    EXPECT_EQ(b.pacing.graceSeconds, kGrace) << "by the same numbers";
    EXPECT_EQ(b.pacing.intervalSeconds, kInterval);
    AdNetwork network(b);
    EXPECT_FALSE(network.pacing());
    game.settings.simulator.interstitialPacing = true;
    network.setBehaviour(Services::adBehaviour(game));
    EXPECT_TRUE(network.pacing()) << "a new configuration brings its own start";
}
