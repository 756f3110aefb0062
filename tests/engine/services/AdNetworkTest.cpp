// tests/engine/services/AdNetworkTest.cpp — initialisation, views, presenting, finishing, skipping,
// readiness and loads of the simulated ad network, and what its overlays take.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/input/Screen.hpp"
#include "engine/services/AdOverlay.hpp"
#include "tests/engine/services/ServicesRig.hpp"

using namespace engine;
using svctest::ServicesRig;
using Strings = std::vector<std::string>;

namespace {

// What an initialisation listener was told and where it was told it. The calls are counted, not
// just flagged, so that a report made twice shows up.
struct InitRecord {
    int calls = 0;
    bool success = false;
    std::string error;
    std::string phase;
    int64_t frame = 0;
    bool mainThread = false;
};

// The listener keeps references to the record and the rig, so both must still exist when it is
// called. The thread is noted here, when the listener is made, so this has to be called on the
// main thread for the later comparison to mean anything.
AdNetwork::InitListener recordInit(InitRecord& r, ServicesRig& rig) {
    std::thread::id main = std::this_thread::get_id();
    return [&r, &rig, main](bool success, const std::string& error) {
        ++r.calls;
        r.success = success;
        r.error = error;
        r.phase = rig.phase;
        r.frame = rig.world.frameCount();
        r.mainThread = std::this_thread::get_id() == main;
    };
}

// The tests step 60 frames to the second, so these delays are 30 frames to initialise, 120 to
// load, 90 until an interstitial can be closed and 300 for a rewarded video. A fill rate of 1
// makes every load succeed; the tests that need a failure change their own copy.
Settings::Simulator windowed() {
    Settings::Simulator s;
    s.initDelaySeconds = 0.5;
    s.loadDelaySeconds = 2.0;
    s.fillRate = 1.0;
    s.interstitialCloseDelaySeconds = 1.5;
    s.rewardedSeconds = 5.0;
    s.interstitialPacing = false; // judged at the request: pacing has tests of its own
    return s;
}

// The folder is declared before the rig because the rig's configuration needs its path, and
// members are destroyed in reverse, so the folder also outlasts the rig. In a scenario run,
// readiness and the end of an ad come from the test's calls or taps.
class ScenarioAds : public testing::Test {
protected:
    svctest::TempDir dir;
    ServicesRig rig{svctest::scenarioConfig(dir.path())};
};

// The same rig with the delays of windowed(), so initialisation, loads and rewards come about by
// themselves as frames pass.
class WindowedAds : public testing::Test {
protected:
    svctest::TempDir dir;
    ServicesRig rig{svctest::windowedConfig(dir.path(), windowed())};
};

} // namespace

// ---------------------------------------------------------------- initialisation

TEST_F(ScenarioAds, AScenarioStartsInitialisedAndTheListenerHearsInTheFirstInputStep) {
    InitRecord r;
    AdManager* manager = rig.ads().initialize(recordInit(r, rig));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(r.calls, 0) << "never inside initialize()";
    // One frame is enough for the report; the other two show that it is not repeated.
    rig.frames(3);
    EXPECT_EQ(r.calls, 1);
    EXPECT_TRUE(r.success);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.frame, 1);
    EXPECT_EQ(r.phase, "input");
    EXPECT_TRUE(r.mainThread);
    EXPECT_TRUE(manager->initialized());
}

TEST_F(ScenarioAds, AHeldInitialisationReportsOnlyAfterCompleteInit) {
    // The hold has to be placed before initialisation completes. Once it has completed, holdInit()
    // returns false, as the end of this test checks.
    ASSERT_TRUE(rig.ads().holdInit());
    InitRecord r;
    rig.ads().initialize(recordInit(r, rig));
    rig.frames(120);
    EXPECT_EQ(r.calls, 0);
    EXPECT_FALSE(rig.ads().initialized());

    EXPECT_TRUE(rig.ads().completeInit());
    EXPECT_EQ(r.calls, 0) << "the report waits for the next input step";
    rig.frames(1);
    EXPECT_EQ(r.calls, 1);
    // 120 frames passed while held, and the report comes in the one after them, 121.
    EXPECT_EQ(r.frame, 121);
    EXPECT_EQ(r.phase, "input");

    EXPECT_FALSE(rig.ads().holdInit()) << "an initialisation that completed cannot be held";
    EXPECT_FALSE(rig.ads().completeInit());
    InitRecord late;
    rig.ads().initialize(recordInit(late, rig));
    rig.frames(1);
    EXPECT_EQ(late.calls, 1) << "a later initialize() hears at once, in the next input step";
}

TEST_F(WindowedAds, InitialisationCompletesAfterItsDelayCountedFromTheFirstInitialize) {
    InitRecord r;
    rig.ads().initialize(recordInit(r, rig));
    // 29 / 60 is about 0.483 s, just short of the delay. Frame 30 reaches exactly 0.5 s, and
    // reaching it is enough.
    rig.frames(29);
    EXPECT_EQ(r.calls, 0) << "29 frames are less than 0.5 s";
    rig.frames(1);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.frame, 30);
    EXPECT_TRUE(r.success);
}

TEST(AdInitialisation, AFailedInitialisationStillReportsWithItsError) {
    svctest::TempDir dir;
    Settings::Simulator sim = windowed();
    sim.initError = "no network";
    ServicesRig rig(svctest::windowedConfig(dir.path(), sim));
    InitRecord r;
    rig.ads().initialize(recordInit(r, rig));
    // A failure takes the same 30 frames as a success, so a game waiting for the listener is
    // released either way.
    rig.frames(30);
    EXPECT_EQ(r.calls, 1);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.error, "no network");
}

TEST_F(ScenarioAds, AnOwnedListenerIsDroppedWithItsOwnerAndItsFaultIsOneLine) {
    // Holding the initialisation leaves time for owner A to be destroyed between its initialize()
    // and the report.
    ASSERT_TRUE(rig.ads().holdInit());
    Object* a = rig.world.createObject("Owner A");
    auto* ownerA = a->addComponent<svctest::Journal>();
    auto* ownerB = rig.world.createObject("Owner B")->addComponent<svctest::Journal>();
    int heardA = 0;
    rig.ads().initialize([&](bool, const std::string&) { ++heardA; }, ownerA);
    // The exception must stop at the report: it becomes one log line that names the owner's
    // component type, and the frame goes on.
    rig.ads().initialize(
        [](bool, const std::string&) { throw MissingReference("referenced target was destroyed"); }, ownerB);
    rig.world.destroy(a);
    rig.frames(1); // owner A goes at the end of this frame

    // Capturing starts only after the owner is gone, so the single line counted below belongs to
    // the report.
    LogCapture log;
    rig.ads().completeInit();
    rig.frames(1);
    EXPECT_EQ(heardA, 0) << "its owner is gone: nobody to tell";
    EXPECT_TRUE(log.has("engine: error: Journal.adsInitialized: referenced target was destroyed"));
    EXPECT_EQ(log.lines().size(), 1u);
}

// ---------------------------------------------------------------- views

TEST_F(ScenarioAds, ViewsComeBySizeNameAndStayAsTheyAreAcrossSceneChanges) {
    // The listener may be empty when only the manager is wanted.
    AdManager* first = rig.ads().initialize({});
    AdManager* second = rig.ads().initialize({});
    AdBannerView* banner = first->adView("Banner");
    AdBannerView* mrec = first->adView("MediumRectangle");
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(mrec, nullptr);
    // A size name that the network does not know gives null, so a caller has to check the result.
    EXPECT_EQ(first->adView("Leaderboard"), nullptr);
    EXPECT_EQ(second->adView("Banner"), banner) << "one view per size, whichever manager asks";
    EXPECT_FALSE(banner->shown());
    EXPECT_FALSE(mrec->shown());

    banner->show();
    mrec->show();
    // One view is left shown and the other shown and then hidden, so that the scene change is
    // checked against both states.
    mrec->hide();
    rig.world.createObject("Menu");
    rig.world.unloadScene();
    rig.frames(5);
    EXPECT_TRUE(banner->shown());
    EXPECT_FALSE(mrec->shown());

    rig.services->resetRun();
    EXPECT_FALSE(banner->shown()) << "a new run starts with the views hidden";
}

TEST_F(ScenarioAds, AShownBannerTakesOnlyTheTouchesOnItsOwnRectangle) {
    rig.buttonUnderneath();
    AdBannerView& banner = rig.ads().view(AdSize::Banner);
    Rect r = banner.rect();
    Vec2 inside = r.center();
    // Ten units left of the banner at half its height: a point beside the view, which must stay
    // free.
    Vec2 outside{r.x - 10.0f, r.y + r.height * 0.5f};
    // A hidden view takes no touches, even inside its rectangle.
    EXPECT_EQ(rig.ui.topmostAt(inside).kind, UiHit::Kind::None);

    banner.show();
    EXPECT_EQ(rig.ui.topmostAt(inside).kind, UiHit::Kind::Overlay);
    EXPECT_EQ(rig.ui.topmostAt(inside).overlayName, "banner ad");
    EXPECT_EQ(rig.ui.topmostAt(outside).kind, UiHit::Kind::None);
    EXPECT_EQ(rig.ui.topmostAt({960, 540}).kind, UiHit::Kind::Button)
        << "the button beside it stays pressable";
    rig.tap(inside);
    EXPECT_EQ(banner.clicks(), 1);

    AdBannerView& mrec = rig.ads().view(AdSize::MediumRectangle);
    mrec.show();
    EXPECT_EQ(rig.ui.topmostAt(mrec.rect().center()).overlayName, "medium rectangle ad");
    EXPECT_LE(mrec.rect().x + mrec.rect().width, r.x) << "the two views never overlap";
}

// The network places its views in screen terms: flush with the screen's edges, sized in its own units
// (a pixel of a screen 1080 pixels on its short side), never stretched with the game's layout. The
// touches they take follow them through the screen's mapping, whatever it is.
TEST_F(ScenarioAds, EachViewKeepsItsScreenEdgesAndItsSizeOnEveryScreen) {
    struct Case {
        int width, height;
        float unit; // screen pixels per network unit
    };
    // The expected unit is the smaller of width / 1920 and height / 1080. For 2048 x 1536 these
    // are about 1.07 and 1.42, so the width decides; for 2400 x 1080 the height does, and the unit
    // stays 1. At 1920 x 1080 the banner starts at (1920 - 728) / 2 = 596, clear of the medium
    // rectangle, which ends at 450.
    const Case cases[] = {
        {1920, 1080, 1.0f}, {2400, 1080, 1.0f}, {1280, 720, 2.0f / 3.0f}, {2048, 1536, 2048.0f / 1920.0f}};
    AdBannerView& banner = rig.ads().view(AdSize::Banner);
    AdBannerView& mrec = rig.ads().view(AdSize::MediumRectangle);
    banner.show();
    mrec.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The views were shown before the size changes and are not shown again, so their
        // rectangles must be worked out from the current screen.
        Screen::setSize(c.width, c.height);
        const float w = float(c.width), h = float(c.height);
        Rect b = banner.screenRect();
        EXPECT_FLOAT_EQ(b.width, 728.0f * c.unit);
        EXPECT_FLOAT_EQ(b.height, 90.0f * c.unit);
        EXPECT_FLOAT_EQ(b.y + b.height, h) << "flush with the bottom edge";
        // The gap on the left equals the gap on the right.
        EXPECT_FLOAT_EQ(b.x, w - (b.x + b.width)) << "centred";
        Rect m = mrec.screenRect();
        EXPECT_FLOAT_EQ(m.width, 450.0f * c.unit);
        EXPECT_FLOAT_EQ(m.height, 375.0f * c.unit);
        EXPECT_FLOAT_EQ(m.x, 0.0f);
        EXPECT_FLOAT_EQ(m.y + m.height, h) << "in the bottom-left corner";
        EXPECT_LE(m.x + m.width, b.x) << "the two views never overlap";

        // Hit tests take reference coordinates, so a screen point has to be converted first. The
        // points lie two pixels to either side of an edge, which catches a touch area that is
        // slightly off without depending on rounding at the edge itself.
        auto at = [](float x, float y) { return Screen::toReference({x, y}); };
        const float right = b.x + b.width;
        EXPECT_EQ(rig.ui.topmostAt(at(right - 2, h - 2)).overlayName, "banner ad");
        EXPECT_EQ(rig.ui.topmostAt(at(right - 2, b.y + 2)).overlayName, "banner ad");
        EXPECT_NE(rig.ui.topmostAt(at(right + 2, h - 2)).overlayName, "banner ad");
        EXPECT_NE(rig.ui.topmostAt(at(right - 2, b.y - 2)).overlayName, "banner ad");
        EXPECT_EQ(rig.ui.topmostAt(at(m.x + 2, m.y + 2)).overlayName, "medium rectangle ad");
        EXPECT_NE(rig.ui.topmostAt(at(m.x + 2, m.y - 2)).overlayName, "medium rectangle ad");
    }
}

// ---------------------------------------------------------------- presenting

TEST_F(ScenarioAds, APresentWithNothingReadyCountsAndFailsToShow) {
    rig.buttonUnderneath();
    InterstitialAd* interstitial = rig.interstitial();
    RewardedAd* rewarded = rig.rewarded();
    rig.frames(1);
    EXPECT_FALSE(interstitial->isReady());
    EXPECT_FALSE(rewarded->isReady());

    interstitial->present();
    rewarded->present();
    interstitial->present();
    // The requests are counted inside present(), whether or not an ad can be shown, while the
    // failures are heard a frame later.
    EXPECT_EQ(rig.ads().requests(AdKind::Interstitial), 2);
    EXPECT_EQ(rig.ads().requests(AdKind::Rewarded), 1);
    EXPECT_FALSE(rig.ads().adOnScreen());
    EXPECT_TRUE(rig.fresh().empty());
    rig.frames(1);
    // The failures arrive in the order of the three presents, with the kinds interleaved and not
    // grouped.
    EXPECT_EQ(rig.fresh(),
              (Strings{"interstitial.onShowFailed", "rewarded.onShowFailed", "interstitial.onShowFailed"}));
    EXPECT_EQ(rig.ui.topmostAt({960, 540}).kind, UiHit::Kind::Button) << "nothing covers the game";
}

TEST_F(ScenarioAds, APresentedAdTakesAllInputUntilItIsFinished) {
    rig.buttonUnderneath();
    InterstitialAd* ad = rig.interstitial();
    rig.ads().setReady(AdKind::Interstitial, true);
    rig.frames(1);
    EXPECT_EQ(rig.fresh(), (Strings{"interstitial.onLoaded"}));

    ad->present();
    rig.frames(1);
    EXPECT_EQ(rig.fresh(), (Strings{"interstitial.onShown", "interstitial.onImpression"}));
    ASSERT_TRUE(rig.ads().adOnScreen());
    // The centre, two opposite corners and the banner's place stand for the whole screen.
    for (Vec2 p :
         {Vec2{960, 540}, Vec2{0, 0}, Vec2{1919, 1079}, rig.ads().view(AdSize::Banner).rect().center()})
        EXPECT_EQ(rig.ui.topmostAt(p).overlayName, "full-screen ad") << p.x << "," << p.y;
    // Showing the banner after the ad has opened must not lift it above the ad, so the order of
    // the overlays does not follow the order of showing.
    rig.ads().view(AdSize::Banner).show();
    EXPECT_EQ(rig.ui.topmostAt(rig.ads().view(AdSize::Banner).rect().center()).overlayName, "full-screen ad")
        << "the full-screen ad covers a banner";
    rig.tap({960, 540});
    EXPECT_EQ(rig.fresh(), (Strings{"interstitial.onClicked"})) << "the button below is not pressed";

    // The ad leaves the screen inside finish(), but its object hears of it in the next frame.
    EXPECT_TRUE(rig.ads().finish());
    EXPECT_FALSE(rig.ads().adOnScreen());
    rig.frames(1);
    EXPECT_EQ(rig.fresh(), (Strings{"interstitial.onClosed", "interstitial.onLoaded"}))
        << "closed, and the next ad is there at once: readiness stays across showings";
    rig.tap({960, 540});
    EXPECT_EQ(rig.fresh(), (Strings{"pressed"}));
    EXPECT_TRUE(ad->isReady());
}

TEST_F(ScenarioAds, FinishingARewardedVideoEarnsItsRewardOnceThenClosesInTheNextInputStep) {
    RewardedAd* ad = rig.rewarded();
    rig.ads().setReady(AdKind::Rewarded, true);
    // Readiness counts at once: the present succeeds without a frame between it and setReady().
    ad->present();
    rig.frames(1);
    // Called for its effect: fresh() hands over what was heard since the last call, so the checks
    // after it start from nothing.
    rig.fresh();
    // 600 frames are ten seconds, well beyond the five that a windowed video takes to earn its
    // reward.
    rig.frames(600);
    EXPECT_TRUE(rig.fresh().empty()) << "a scenario's video earns nothing by itself";
    ASSERT_TRUE(rig.ads().adOnScreen());

    int64_t frame = rig.world.frameCount();
    // The list also holds the events of the showing so far, so its length now is the index of the
    // first event that finish() brings: reward at before, closed at before + 1, loaded at before +
    // 2.
    size_t before = rig.ads().delivered().size();
    EXPECT_TRUE(rig.ads().finish());
    EXPECT_FALSE(rig.ads().finish()) << "a second finish does nothing";
    EXPECT_TRUE(rig.fresh().empty());
    rig.frames(1);
    EXPECT_EQ(rig.fresh(), (Strings{"rewarded.onRewardEarned", "rewarded.onClosed", "rewarded.onLoaded"}));
    const auto& delivered = rig.ads().delivered();
    ASSERT_EQ(delivered.size(), before + 3);
    EXPECT_EQ(delivered[before].event, AdEvent::RewardEarned);
    EXPECT_EQ(delivered[before].frame, frame + 1);
    EXPECT_EQ(delivered[before + 1].frame, frame + 1);
    rig.frames(5);
    EXPECT_TRUE(rig.fresh().empty());

    EXPECT_TRUE(ad->isReady()) << "readiness persists across showings";
    ad->present();
    rig.frames(1);
    EXPECT_EQ(rig.fresh(), (Strings{"rewarded.onShown", "rewarded.onImpression"}));
    EXPECT_EQ(rig.ads().requests(AdKind::Rewarded), 2);
}

TEST_F(ScenarioAds, SkippingARewardedVideoClosesItWithoutItsReward) {
    RewardedAd* ad = rig.rewarded();
    rig.ads().setReady(AdKind::Rewarded, true);
    // Turning readiness off is seen at once, without a frame, and turning it on again makes the
    // present below possible.
    rig.ads().setReady(AdKind::Rewarded, false);
    EXPECT_FALSE(ad->isReady());
    rig.ads().setReady(AdKind::Rewarded, true);
    ad->present();
    rig.frames(1);
    rig.fresh();
    EXPECT_TRUE(rig.ads().skip());
    // The first skip has already taken the video off the screen, so a second skip or a finish
    // finds nothing to act on and returns false.
    EXPECT_FALSE(rig.ads().skip());
    EXPECT_FALSE(rig.ads().finish()) << "nothing is on screen to finish";
    rig.frames(2);
    EXPECT_EQ(rig.fresh(), (Strings{"rewarded.onClosed", "rewarded.onLoaded"}));
}

TEST_F(ScenarioAds, ThePresentingObjectsOwnControlsWorkByTouch) {
    InterstitialAd* interstitial = rig.interstitial();
    RewardedAd* rewarded = rig.rewarded();
    rig.ads().setReady(AdKind::Interstitial, true);
    rig.ads().setReady(AdKind::Rewarded, true);
    // The controls' rectangles do not depend on an ad being on screen, so a tap can be aimed at a
    // control that has yet to appear.
    Vec2 close = AdOverlay::closeControlRect().center();
    Vec2 skip = AdOverlay::skipControlRect().center();

    interstitial->present();
    rig.frames(1);
    rig.fresh();
    rig.tap(close); // frames 2 and 3: before the close control's 1.5 s
    EXPECT_EQ(rig.fresh(), (Strings{"interstitial.onClicked"}))
        << "where the control will be, a tap is a click";
    rig.frames(87); // frame 90: 1.5 s after the showing began, the control is there
    rig.tap(close);
    EXPECT_EQ(rig.fresh(), (Strings{"interstitial.onClosed", "interstitial.onLoaded"}));

    rewarded->present();
    rig.frames(1);
    rig.fresh();
    // Unlike the close control, the skip control is there from the first frame of the showing.
    EXPECT_TRUE(rig.ads().onScreen()->skipControl);
    rig.tap(skip);
    EXPECT_EQ(rig.fresh(), (Strings{"rewarded.onClosed", "rewarded.onLoaded"})) << "skipped: no reward";
}

TEST_F(ScenarioAds, APresentWhileAnAdIsOnScreenFailsToShowAndLeavesThatAdThere) {
    InterstitialAd* interstitial = rig.interstitial();
    RewardedAd* rewarded = rig.rewarded();
    rig.ads().setReady(AdKind::Interstitial, true);
    rig.ads().setReady(AdKind::Rewarded, true);
    rig.frames(1);
    rig.fresh();
    // Both are presented within one frame, so the second must see the first as on screen before
    // its onShown has been heard.
    rewarded->present();
    interstitial->present();
    rig.frames(1);
    EXPECT_EQ(rig.fresh(),
              (Strings{"rewarded.onShown", "rewarded.onImpression", "interstitial.onShowFailed"}));
    EXPECT_EQ(rig.ads().onScreen()->kind, AdKind::Rewarded);
    EXPECT_EQ(rig.ads().requests(AdKind::Interstitial), 1);
}

TEST_F(ScenarioAds, OnlyAnAdThatGoesOnScreenCountsAsShown) {
    InterstitialAd* interstitial = rig.interstitial();
    RewardedAd* rewarded = rig.rewarded();
    rig.frames(1);
    interstitial->present(); // nothing ready
    EXPECT_EQ(rig.ads().shows(AdKind::Interstitial), 0);
    rig.ads().setReady(AdKind::Interstitial, true);
    rig.ads().setReady(AdKind::Rewarded, true);
    // Three interstitial requests give one show: the first found nothing ready, this one opens,
    // and the next is refused because an ad is already up.
    interstitial->present();
    interstitial->present(); // one is on screen already
    rewarded->present();
    EXPECT_EQ(rig.ads().requests(AdKind::Interstitial), 3);
    EXPECT_EQ(rig.ads().shows(AdKind::Interstitial), 1);
    EXPECT_EQ(rig.ads().shows(AdKind::Rewarded), 0);
    rig.ads().finish();
    // finish() frees the screen at once, so this present succeeds without a frame in between.
    rewarded->present();
    EXPECT_EQ(rig.ads().shows(AdKind::Rewarded), 1);
    // A new run sets the show counts back to zero; the request for pacing, tested next, is kept
    // instead.
    rig.ads().resetRun();
    EXPECT_EQ(rig.ads().shows(AdKind::Interstitial), 0);
    EXPECT_EQ(rig.ads().shows(AdKind::Rewarded), 0);
}

TEST_F(ScenarioAds, TheAskForPacingHoldsAcrossRuns) {
    EXPECT_FALSE(rig.ads().pacing());
    rig.ads().setPacing(true);
    rig.ads().resetRun();
    EXPECT_TRUE(rig.ads().pacing());
    rig.ads().setPacing(false);
    EXPECT_FALSE(rig.ads().pacing());
}

TEST_F(ScenarioAds, AnAdThatOpensCancelsTheGamesTouchesSoAButtonHeldAcrossItIsNotPressed) {
    rig.buttonUnderneath();
    InterstitialAd* ad = rig.interstitial();
    rig.ads().setReady(AdKind::Interstitial, true);
    rig.frames(1);
    rig.fresh();
    // The finger goes down before the ad opens and lifts after it has closed, so without the
    // cancel the button would see both ends of a press.
    rig.input.pushTouchDown(1, {960, 540}, PointerSpace::Reference); // on the button
    rig.frames(1);
    ad->present();
    rig.frames(1);
    // The canceled touch is still listed for this frame, so that whoever follows it can learn that
    // it ended.
    ASSERT_EQ(rig.input.touchCount(), 1);
    EXPECT_EQ(rig.input.touch(0).phase, TouchPhase::Canceled);
    rig.ads().finish();
    rig.frames(1);
    rig.input.pushTouchUp(1, {960, 540}, PointerSpace::Reference); // the thumb lifts after the ad
    rig.frames(2);
    EXPECT_EQ(rig.fresh(), (Strings{"interstitial.onShown", "interstitial.onImpression",
                                    "interstitial.onClosed", "interstitial.onLoaded"}))
        << "the button is not pressed";
    rig.tap({960, 540});
    EXPECT_EQ(rig.fresh(), (Strings{"pressed"})) << "a new touch presses it";
}

TEST_F(ScenarioAds, AnObjectHearsLoadedWhenItsKindBecomesReadyAndWhenCreatedWhileReady) {
    rig.interstitial("First");
    rig.rewarded();
    rig.ads().setReady(AdKind::Interstitial, true);
    rig.ads().setReady(AdKind::Interstitial, true); // already ready: nothing new
    rig.frames(1);
    EXPECT_EQ(rig.fresh(), (Strings{"interstitial.onLoaded"}));
    // An object made while its kind is ready is told so in the next frame. One entry in all means
    // that the first object is not told again.
    rig.interstitial("Second");
    rig.frames(1);
    EXPECT_EQ(rig.fresh(), (Strings{"interstitial.onLoaded"}));
}

TEST_F(ScenarioAds, NotificationsToAnObjectThatIsGoneAreDropped) {
    InterstitialAd* ad = rig.interstitial();
    rig.ads().setReady(AdKind::Interstitial, true);
    rig.frames(1);
    rig.fresh();
    ad->present();
    // Destroying takes effect at the end of the frame, so the two notifications of that frame
    // still reach the object.
    rig.world.destroy(&ad->object());
    rig.frames(1); // shown and impression reach it in the input step; the object goes at the frame's end
    EXPECT_EQ(rig.fresh(), (Strings{"interstitial.onShown", "interstitial.onImpression"}));
    ASSERT_TRUE(rig.ads().adOnScreen()) << "the ad stays on screen when its object goes";
    rig.ads().finish();
    rig.frames(2);
    EXPECT_TRUE(rig.fresh().empty());
    // Dropped notifications are not recorded as delivered either, so the list still ends with the
    // impression although the ad has closed since.
    EXPECT_EQ(rig.ads().delivered().back().event, AdEvent::Impression);
}

// ---------------------------------------------------------------- a windowed run's own timing

TEST_F(WindowedAds, AdsLoadAfterInitialisationAndAgainAfterEachShowing) {
    InterstitialAd* ad = rig.interstitial();
    rig.ads().initialize({});
    // Frame 30 starts the load, which takes 120 frames: at frame 149 the ad is not ready, at frame
    // 150 it is.
    rig.frames(30); // initialised at 0.5 s: the first load begins
    EXPECT_FALSE(ad->isReady());
    rig.frames(119);
    EXPECT_FALSE(ad->isReady());
    EXPECT_TRUE(rig.fresh().empty());
    rig.frames(1); // 2 s later
    EXPECT_TRUE(ad->isReady());
    EXPECT_EQ(rig.fresh(), (Strings{"interstitial.onLoaded"}));

    ad->present();
    // An ad that was loaded is used up by its showing, and the next load begins only when the
    // showing ends.
    EXPECT_FALSE(ad->isReady()) << "the ad on screen is used up";
    rig.frames(1);
    rig.ads().finish(); // at 151/60 s: the next load ends at 271/60 s
    rig.frames(1);
    EXPECT_EQ(rig.fresh(),
              (Strings{"interstitial.onShown", "interstitial.onImpression", "interstitial.onClosed"}));
    // Finished at frame 151, so the next ad is due at 151 + 120 = 271. The frame above made 152,
    // and 118 more make 270, one short.
    rig.frames(118);
    EXPECT_FALSE(ad->isReady());
    rig.frames(1);
    EXPECT_TRUE(ad->isReady());
}

TEST(AdLoads, ALoadWithoutFillFailsAndIsTriedAgainAfterTheSameDelay) {
    svctest::TempDir dir;
    Settings::Simulator sim = windowed();
    sim.fillRate = 0.0;
    ServicesRig rig(svctest::windowedConfig(dir.path(), sim));
    RewardedAd* ad = rig.rewarded();
    rig.ads().initialize({});
    // With no fill the loads fail at frames 150, 270 and 390, each starting when the one before it
    // ends.
    rig.frames(30 + 120 * 3);
    EXPECT_EQ(rig.fresh(),
              (Strings{"rewarded.onLoadFailed", "rewarded.onLoadFailed", "rewarded.onLoadFailed"}));
    EXPECT_FALSE(ad->isReady());
    ad->present();
    rig.frames(1);
    EXPECT_EQ(rig.fresh(), (Strings{"rewarded.onShowFailed"}));
}

TEST(AdLoads, ASettingOfReadyAtStartIsReadyAsSoonAsInitialised) {
    svctest::TempDir dir;
    Settings::Simulator sim = windowed();
    sim.rewardedReadyAtStart = true;
    ServicesRig rig(svctest::windowedConfig(dir.path(), sim));
    RewardedAd* ad = rig.rewarded();
    rig.ads().initialize({});
    EXPECT_FALSE(ad->isReady()) << "nothing is ready before initialisation";
    // The rewarded ad skips its first load and is ready at frame 30, while the interstitial,
    // without that setting, would need 120 frames more.
    rig.frames(30);
    EXPECT_TRUE(ad->isReady());
    EXPECT_FALSE(rig.ads().isReady(AdKind::Interstitial));
}

TEST_F(WindowedAds, AWindowedRewardedVideoEarnsItsRewardAtItsEndThenShowsItsCloseControl) {
    RewardedAd* ad = rig.rewarded();
    rig.ads().setReady(AdKind::Rewarded, true);
    ad->present(); // on screen from time 0
    // 299 / 60 is about 4.98 s, so the reward is still one frame away and the video can only be
    // skipped.
    rig.frames(299);
    EXPECT_EQ(rig.fresh(), (Strings{"rewarded.onLoaded", "rewarded.onShown", "rewarded.onImpression"}));
    EXPECT_TRUE(rig.ads().onScreen()->skipControl);
    EXPECT_FALSE(rig.ads().onScreen()->closeControl);
    rig.frames(1); // 5 s
    EXPECT_EQ(rig.fresh(), (Strings{"rewarded.onRewardEarned"}));
    ASSERT_TRUE(rig.ads().adOnScreen()) << "the video waits for its close control";
    EXPECT_TRUE(rig.ads().onScreen()->closeControl);

    rig.tap(AdOverlay::closeControlRect().center());
    // Readiness that was set by hand stays across a showing, so the next onLoaded comes with the
    // close and not after the two-second load.
    EXPECT_EQ(rig.fresh(), (Strings{"rewarded.onClosed", "rewarded.onLoaded"}));
    EXPECT_FALSE(rig.ads().finish());
}

TEST_F(WindowedAds, FinishingAVideoWhoseRewardCameAlreadyEarnsNoSecondOne) {
    RewardedAd* ad = rig.rewarded();
    rig.ads().setReady(AdKind::Rewarded, true);
    ad->present();
    // The reward came at frame 300; one frame later the video is still up, waiting to be closed,
    // and that is when finish() is called.
    rig.frames(301);
    rig.ads().finish();
    rig.frames(1);
    int rewards = 0;
    // Goes through everything heard since the start, not just the latest, so a second reward would
    // be counted whenever it came.
    for (const std::string& s : rig.heard()) rewards += s == "rewarded.onRewardEarned" ? 1 : 0;
    EXPECT_EQ(rewards, 1);
}

TEST_F(WindowedAds, TheGamesTimeScaleHoldsNoAd) {
    RewardedAd* ad = rig.rewarded();
    rig.ads().setReady(AdKind::Rewarded, true);
    // A scale of 0 stops the game's own time, yet 301 frames must still bring the video past its
    // five seconds.
    rig.world.setTimeScale(0.0);
    ad->present();
    rig.frames(301);
    EXPECT_TRUE(rig.ads().onScreen()->rewardEarned) << "ads run on unscaled time";
}

TEST_F(ScenarioAds, TheOverlaysDrawWhereTheyTakeTouches) {
    auto drawn = [&] {
        std::vector<UiDrawItem> items;
        rig.ui.buildDrawList(items);
        return items;
    };
    // Gives the place in the draw list of the first rounded image with exactly this rectangle, or
    // -1. The place matters because later items are drawn over earlier ones; the corner radius
    // keeps plain rectangles from matching.
    auto boxAt = [](const std::vector<UiDrawItem>& items, Rect r) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == UiDrawItem::Kind::Image && items[i].rect == r &&
                items[i].cornerRadius > 0.0f)
                return static_cast<int>(i);
        return -1;
    };
    auto hasBox = [&](const std::vector<UiDrawItem>& items, Rect r) { return boxAt(items, r) >= 0; };
    auto hasText = [](const std::vector<UiDrawItem>& items, const std::string& s) {
        for (const UiDrawItem& i : items)
            if (i.kind == UiDrawItem::Kind::Text && i.text == s) return true;
        return false;
    };
    EXPECT_TRUE(drawn().empty());
    AdBannerView& banner = rig.ads().view(AdSize::Banner);
    banner.show();
    EXPECT_TRUE(hasBox(drawn(), banner.rect()));

    InterstitialAd* ad = rig.interstitial();
    rig.ads().setReady(AdKind::Interstitial, true);
    ad->present();
    rig.frames(1);
    std::vector<UiDrawItem> items = drawn();
    ASSERT_FALSE(items.empty());
    // The first item that covers the whole 1920 x 1080 reference area marks where the full-screen
    // ad begins in the list.
    int backdrop = -1;
    for (size_t i = 0; i < items.size() && backdrop < 0; ++i)
        if (items[i].rect == Rect{0, 0, 1920, 1080}) backdrop = static_cast<int>(i);
    ASSERT_GE(backdrop, 0);
    // Needed before the comparison that follows: a banner not drawn at all gives -1, which would
    // pass as being below the backdrop.
    EXPECT_GE(boxAt(items, banner.rect()), 0);
    EXPECT_LT(boxAt(items, banner.rect()), backdrop) << "the full-screen ad is drawn over the banner";
    EXPECT_TRUE(hasText(items, "Advertisement"));
    EXPECT_FALSE(hasText(items, "X")) << "no close control before its delay";
    // With the frame above this makes 90, the 1.5 s after which the close control appears.
    rig.frames(89);
    items = drawn();
    EXPECT_TRUE(hasText(items, "X"));
    EXPECT_TRUE(hasBox(items, AdOverlay::closeControlRect()));
}

// A recorded run's replay can end a video only by `ads finish`, which earns and closes in one frame:
// the recorded video must end so too, and say how each showing ended so that the recorder writes it.
TEST(RecordedAds, ARecordedVideoClosesItselfAtItsEndAsFinishWouldAndEveryEndNamesItsCause) {
    svctest::TempDir dir;
    Services::Config config = svctest::windowedConfig(dir.path(), windowed());
    config.recording = true;
    ServicesRig rig{std::move(config)};
    std::vector<AdNetwork::EndCause> ends;
    rig.ads().setEndListener([&](AdKind, AdNetwork::EndCause cause) { ends.push_back(cause); });
    RewardedAd* ad = rig.rewarded();
    rig.ads().setReady(AdKind::Rewarded, true);
    ad->present();
    // Reward and close come in the same frame here, where a video that is not being recorded stays
    // up for its close control.
    rig.frames(300); // 5 s
    EXPECT_EQ(rig.fresh(), (Strings{"rewarded.onLoaded", "rewarded.onShown", "rewarded.onImpression",
                                    "rewarded.onRewardEarned", "rewarded.onClosed", "rewarded.onLoaded"}));
    EXPECT_FALSE(rig.ads().adOnScreen());

    ad->present();
    rig.frames(1);
    rig.ads().skip();
    // The skip has already cleared the screen, so the next showing can begin before the skipped
    // one's onClosed is heard.
    ad->present();
    rig.frames(1);
    rig.ads().finish();
    // No frame runs after finish(), so the end listener must be called inside it and not with the
    // notifications of the next frame.
    EXPECT_EQ(ends,
              (std::vector<AdNetwork::EndCause>{AdNetwork::EndCause::VideoEnded, AdNetwork::EndCause::Skipped,
                                                AdNetwork::EndCause::Finished}));
}
