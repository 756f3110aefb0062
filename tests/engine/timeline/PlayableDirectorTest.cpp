// tests/engine/timeline/PlayableDirectorTest.cpp — the director in game time: weights and play states per
// frame, wrap modes, pause, stop, deactivation, bindings and load failures.
#include <functional>

#include "engine/data/SceneLoader.hpp"
#include "tests/engine/timeline/TimelineFixture.hpp"

namespace timelinetest {
namespace {

using engine::DirectorState;
using engine::PlayState;
using engine::WrapMode;
// The tests step a world in game time and compare what the probe track recorded at each
// evaluation: time, clip weights, play states and bound object. play() evaluates at once at time
// 0, and each later frame moves the playhead and evaluates again, so n frames of a running
// director leave n + 1 samples. A paused director adds none and keeps its time; a stopped one adds
// none and returns to 0. The world comes from the fixture and lasts for the whole test, so a test
// that runs several cases has to undo what each leaves behind.
constexpr PlayState P = PlayState::Playing;
constexpr PlayState S = PlayState::Paused;

// Two clips that blend: "a" eases in, "b" overlaps its end, eases in and out. Frames of 1/8 s keep
// every time exact.
const char* kTwoClips = R"({ "duration": 1.0, "tracks": [ { "type": "ProbeTrack", "clips": [
    { "start": 0.0, "duration": 0.5, "easeIn": 0.25, "settings": { "tag": "a" } },
    { "start": 0.25, "duration": 0.75, "easeIn": 0.25, "easeOut": 0.25, "settings": { "tag": "b" } } ] } ] })";

class DirectorTest : public TimelineTest {
protected:
    DirectorTest() {
        // Eight of these steps cover the one-second timeline "two"; the frame counts in the tests
        // follow from that.
        world.setFixedStep(0.125);
        writeTimeline("two", kTwoClips);
    }
};

// Starts a director from its every-frame call, once.
class Starter : public engine::Component {
public:
    // Doubles as the one-shot flag: null means there is nothing left to start.
    engine::PlayableDirector* director = nullptr;

protected:
    void onUpdate() override {
        if (director) director->play();
        // Cleared after the call, so later frames do not call play() again.
        director = nullptr;
    }
};

TEST_F(DirectorTest, ClipWeightsAndPlayStatesFollowTheEaseRampsInGameTime) {
    auto* d = director("two", WrapMode::Hold);
    d->play();
    frames(8);
    // A clip's start is inclusive: at 0.25 "b" already plays, with weight 0. At 0.375 it is 0.125
    // into its 0.25 ease-in, so it weighs 0.5. At 0.5 "a" has ended and is paused. At 0.875 "b"
    // has 0.125 of its 0.25 ease-out left, again 0.5. At 1.0 it weighs 0 but still plays, because
    // the director holds the end.
    struct Row {
        double time;
        float a, b;
        PlayState sa, sb;
    } expected[] = {
        {0.0, 0.0f, 0.0f, P, S},   {0.125, 0.5f, 0.0f, P, S}, {0.25, 1.0f, 0.0f, P, P},
        {0.375, 1.0f, 0.5f, P, P}, {0.5, 0.0f, 1.0f, S, P},   {0.625, 0.0f, 1.0f, S, P},
        {0.75, 0.0f, 1.0f, S, P},  {0.875, 0.0f, 0.5f, S, P}, {1.0, 0.0f, 0.0f, S, P},
    };
    // Nine rows for eight frames, since play() gives the first. The ASSERT keeps the loop from
    // reading past the samples.
    ASSERT_EQ(samples().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Sample& s = samples()[i];
        const Row& r = expected[i];
        EXPECT_EQ(s.time, r.time) << "row " << i;
        EXPECT_EQ(s.weights, (std::vector<float>{r.a, r.b})) << "t = " << r.time;
        EXPECT_EQ(s.states, (std::vector<PlayState>{r.sa, r.sb})) << "t = " << r.time;
        EXPECT_EQ(s.tags, (std::vector<std::string>{"a", "b"}));
    }
    // Held at the end: still playing, still evaluated, the playhead stays.
    frames(2);
    EXPECT_EQ(d->state(), DirectorState::Playing);
    EXPECT_EQ(d->time(), 1.0);
    EXPECT_EQ(samples().size(), std::size(expected) + 2);
}

TEST_F(DirectorTest, TimeScaleZeroHoldsThePlayheadWhileTheMixersAreStillEvaluated) {
    auto* d = director("two", WrapMode::Hold);
    d->play();
    frames(1);
    world.setTimeScale(0);
    frames(3);
    EXPECT_EQ(d->time(), 0.125);
    // One sample from play(), one from the first frame and three from the frames at scale 0.
    ASSERT_EQ(samples().size(), 5u);
    // Starts at 1 because sample 0 was taken at time 0. The rest repeat the moment 0.125, halfway
    // up the 0.25 ease-in of "a", hence the weight 0.5.
    for (size_t i = 1; i < samples().size(); ++i) {
        EXPECT_EQ(samples()[i].time, 0.125);
        EXPECT_EQ(samples()[i].weights, (std::vector<float>{0.5f, 0.0f}));
    }
    world.setTimeScale(1);
    frames(1);
    // One step beyond 0.125: the three frames at scale 0 are not made up for afterwards.
    EXPECT_EQ(d->time(), 0.25);
}

TEST_F(DirectorTest, PlayingInsideAFrameEvaluatesAtOnceAndMovesFromTheNextFrame) {
    auto* d = director("two", WrapMode::Hold);
    d->object().addComponent<Starter>()->director = d;
    frames(1); // every-frame call plays; the late pass of this frame must not advance
    ASSERT_EQ(samples().size(), 1u);
    EXPECT_EQ(samples()[0].time, 0.0);
    // The sample bears the number of the frame just run, so the evaluation happened within the
    // frame that called play().
    EXPECT_EQ(samples()[0].frame, world.frameCount());
    frames(1);
    ASSERT_EQ(samples().size(), 2u);
    EXPECT_EQ(samples()[1].time, 0.125);
}

TEST_F(DirectorTest, WrapNoneEvaluatesTheEndOnceThenStopsAndNotifies) {
    auto* counter = world.createObject("Counter")->addComponent<StopCounter>();
    auto* d = director("two", WrapMode::None);
    d->onStopped = callTo(counter);
    d->play();
    frames(8);
    EXPECT_EQ(d->state(), DirectorState::Stopped);
    // Stopping rewinds the playhead, so the end shows up in the last sample and not in time().
    EXPECT_EQ(d->time(), 0.0);
    EXPECT_EQ(counter->stops, 1);
    ASSERT_EQ(samples().size(), 9u);
    // Not held: a clip ending with the timeline is over at its end.
    EXPECT_EQ(samples().back().time, 1.0);
    // Under hold "b" would still be playing at this moment; here both clips are paused at 1.0.
    EXPECT_EQ(samples().back().states, (std::vector<PlayState>{S, S}));
    frames(3);
    EXPECT_EQ(samples().size(), 9u);
    // The track's mixer is gone once the director has stopped, so code that asks for it must be
    // ready for null.
    EXPECT_EQ(d->trackMixer(0), nullptr);
}

TEST_F(DirectorTest, WrapLoopStartsOverWithTheTimeLeftOver) {
    auto* d = director("two", WrapMode::Loop);
    d->play();
    // Nine steps make 1.125 s; taking off the 1.0 s duration leaves the playhead at 0.125, where
    // "a" weighs 0.5 again.
    frames(9);
    EXPECT_EQ(d->state(), DirectorState::Playing);
    EXPECT_EQ(d->time(), 0.125);
    EXPECT_EQ(samples().back().weights, (std::vector<float>{0.5f, 0.0f}));
}

TEST_F(DirectorTest, PauseHoldsEverythingAndResumeContinuesFromTheNextFrame) {
    auto* d = director("two", WrapMode::Hold);
    d->play();
    frames(2);
    d->pause();
    EXPECT_EQ(d->state(), DirectorState::Paused);
    frames(3);
    // One sample from play() and two from the frames before the pause. Paused frames add none,
    // unlike frames at time scale 0, which are still evaluated.
    EXPECT_EQ(samples().size(), 3u);
    EXPECT_EQ(d->time(), 0.25);
    d->play(); // play on a paused director continues
    EXPECT_EQ(d->state(), DirectorState::Playing);
    frames(1);
    EXPECT_EQ(d->time(), 0.375);
    // Pausing and resuming between two frames costs no time: the next frame moves from 0.375 to
    // 0.5 as usual.
    d->pause();
    d->resume();
    frames(1);
    EXPECT_EQ(d->time(), 0.5);
}

TEST_F(DirectorTest, StopEndsEvaluationAndNotifiesOnce) {
    auto* counter = world.createObject("Counter")->addComponent<StopCounter>();
    auto* d = director("two", WrapMode::Hold);
    d->onStopped = callTo(counter);
    d->play();
    frames(2);
    d->stop();
    // The repeated stop finds the director already stopped and must not notify again; the counter
    // below stays at 1.
    d->stop();
    EXPECT_EQ(d->state(), DirectorState::Stopped);
    EXPECT_EQ(d->time(), 0.0);
    EXPECT_EQ(counter->stops, 1);
    size_t before = samples().size();
    frames(2);
    EXPECT_EQ(samples().size(), before);
    d->play(); // a stopped director starts over
    // play() evaluated at once, so the newest sample is from the fresh start at 0, not from 0.25
    // where stop() came.
    EXPECT_EQ(samples().back().time, 0.0);
}

TEST_F(DirectorTest, DeactivationStopsSilentlyAndPlayOnAwakeStartsOverOnReturn) {
    auto* counter = world.createObject("Counter")->addComponent<StopCounter>();
    // The last argument turns on play on awake, so no call to play() is needed in this test.
    auto* d = director("two", WrapMode::Hold, {}, true);
    d->onStopped = callTo(counter);
    EXPECT_EQ(d->state(), DirectorState::Playing); // played when it became live
    frames(3);
    d->object().setActive(false);
    EXPECT_EQ(d->state(), DirectorState::Stopped);
    size_t before = samples().size();
    frames(2);
    EXPECT_EQ(samples().size(), before);
    // Switching the object off stops the director without onStopped, so a listener cannot rely on
    // that notification to learn of every stop.
    EXPECT_EQ(counter->stops, 0);
    d->object().setActive(true);
    EXPECT_EQ(d->state(), DirectorState::Playing);
    // The playhead stood at 3 x 0.125 = 0.375 when the object was switched off; coming back starts
    // from 0 and does not resume there.
    EXPECT_EQ(samples().back().time, 0.0);
}

TEST_F(DirectorTest, EachTrackIsBoundToTheObjectAtItsIndex) {
    writeTimeline("pair", R"({ "tracks": [
        { "type": "ProbeTrack", "clips": [ { "start": 0, "duration": 1 } ] },
        { "type": "ProbeTrack", "clips": [ { "start": 0, "duration": 1 } ] } ] })");
    engine::Object* first = world.createObject("First");
    // One binding for two tracks: the list may be shorter than the timeline's tracks.
    auto* d = director("pair", WrapMode::Hold, {first});
    d->play();
    ASSERT_EQ(samples().size(), 2u);
    EXPECT_EQ(samples()[0].bound, first);
    EXPECT_EQ(samples()[1].bound, nullptr); // no binding at that index: evaluated unbound
}

TEST_F(DirectorTest, PlayNeedsALiveDirectorAndALoadableTimeline) {
    auto* d = director("two", WrapMode::Hold);
    d->setEnabled(false);
    // Drops what was logged during setup, so the check below sees only what play() reports.
    capture.clear();
    d->play();
    EXPECT_EQ(d->state(), DirectorState::Stopped);
    EXPECT_TRUE(capture.contains("PlayableDirector.play on \"Director\": the director is not live"));

    auto* broken = director("absent", WrapMode::Hold);
    capture.clear();
    broken->play();
    // The second failing call checks that the missing timeline is not reported again for the same
    // director.
    broken->play();
    EXPECT_EQ(broken->state(), DirectorState::Stopped);
    EXPECT_EQ(broken->duration(), 0.0);
    EXPECT_EQ(capture.count("no timeline \"absent\""), 1); // once per director
}

TEST_F(DirectorTest, ATimelineBuiltInCodePlaysLikeAFile) {
    std::vector<std::string> errors;
    // The parsed asset stands for one assembled in code. It reaches the director through setAsset,
    // while the director's own timeline name is empty.
    auto asset =
        engine::TimelineLibrary::parseFile(scratch_.string() + "/timelines/two.json", "code", errors);
    ASSERT_TRUE(asset);
    auto* d = director("", WrapMode::Hold);
    d->setAsset(asset);
    d->play();
    EXPECT_EQ(d->duration(), 1.0);
    EXPECT_EQ(samples().size(), 1u);
}

TEST_F(DirectorTest, SceneDataSetsTheTimelineBindingsWrapModeAndNotification) {
    // The fixture scene names a timeline of its own, so the library is pointed at the fixtures
    // before the scene loads.
    engine::TimelineLibrary::setAssetRoot(TIMELINE_FIXTURES);
    engine::SceneLoader loader(world, TIMELINE_FIXTURES);
    ASSERT_TRUE(loader.loadNow("Director"));
    auto* d = world.findByName("Director")->getComponent<engine::PlayableDirector>();
    auto* counter = world.findByName("Counter")->getComponent<StopCounter>();
    engine::Object* prop = world.findByName("Prop");
    EXPECT_EQ(d->state(), DirectorState::Playing); // playOnAwake by default
    EXPECT_EQ(d->wrapMode, WrapMode::None);
    EXPECT_FALSE(prop->activeSelf()); // the activation clip starts at 0.25
    // Two steps reach 0.25 exactly, and a clip is active from its start onwards, so the prop is
    // switched on in this frame.
    frames(2);
    EXPECT_TRUE(prop->activeSelf());
    // Eight frames in all bring the time to 1.0 s. By then the timeline has ended under wrap none,
    // which stops the director, notifies once and leaves the prop off.
    frames(6);
    EXPECT_EQ(d->state(), DirectorState::Stopped);
    EXPECT_EQ(counter->stops, 1);
    EXPECT_FALSE(prop->activeSelf());

    std::string error;
    // An unknown wrap mode is refused when the scene file is validated; the message has to name
    // the field, the accepted values and the value found.
    EXPECT_FALSE(engine::SceneLoader::validateFile(
        TIMELINE_FIXTURES, std::string(TIMELINE_FIXTURES) + "/scenes/bad_wrap.json", error));
    EXPECT_NE(error.find("wrapMode"), std::string::npos) << error;
    EXPECT_NE(error.find("expected \"hold\", \"loop\" or \"none\", found \"bounce\""), std::string::npos)
        << error;
}

// What the ad network's pacing asks: is a cut-scene on screen? Only a director part-way through its
// timeline is; one holding its end, stopped, or switched off is not. The timeline "two" lasts 1 s,
// eight frames.
TEST_F(DirectorTest, ADirectorIsUnderwayOnlyWhilePartWayThroughItsTimeline) {
    struct Case {
        const char* what;
        WrapMode wrap;
        // May be empty, in which case the loop skips it and the director is judged straight after
        // its frames.
        std::function<void(engine::PlayableDirector&)> after; // after play() and `frames` frames
        int frames;
        bool underway;
    } cases[] = {
        {"playing mid-way", WrapMode::Hold, nullptr, 4, true},
        {"in the frame play() ran", WrapMode::Hold, nullptr, 0, true},
        {"one frame before the end", WrapMode::Hold, nullptr, 7, true},
        {"holding its last moment", WrapMode::Hold, nullptr, 8, false},
        {"held at time scale 0 mid-way", WrapMode::Hold,
         [this](engine::PlayableDirector&) {
             // The five extra frames run at scale 0, so the playhead stays at 0.25, part-way
             // through. The fixture's world is changed here, and the change outlasts the case.
             world.setTimeScale(0);
             frames(5);
         },
         2, true},
        {"paused mid-way", WrapMode::Hold, [](engine::PlayableDirector& d) { d.pause(); }, 2, true},
        {"looping past its end", WrapMode::Loop, nullptr, 12, true},
        {"ended under wrap none", WrapMode::None, nullptr, 8, false},
        {"stopped", WrapMode::Hold, [](engine::PlayableDirector& d) { d.stop(); }, 2, false},
        {"switched off with its object", WrapMode::Hold,
         [](engine::PlayableDirector& d) { d.object().setActive(false); }, 2, false},
    };
    for (const Case& c : cases) {
        // Undoes the scale 0 that one case leaves behind; without this the directors of later
        // cases would not move.
        world.setTimeScale(1);
        auto* d = director("two", c.wrap);
        d->play();
        // With 0 frames the director is judged right after play(), at time 0. Twelve frames make
        // 1.5 s, which a looping director turns into 0.5 s of its second round.
        frames(c.frames);
        if (c.after) c.after(*d);
        EXPECT_EQ(d->underway(), c.underway) << c.what;
        EXPECT_EQ(engine::PlayableDirector::anyUnderway(world), c.underway) << c.what;
        // anyUnderway looks across the whole world, so a director left from this case, such as the
        // looping one, would answer for the next.
        world.destroy(&d->object());
        frames(1);
        EXPECT_FALSE(engine::PlayableDirector::anyUnderway(world)) << c.what << ": once destroyed";
    }
}

TEST_F(DirectorTest, OnlyTheDirectorsOfTheWorldAskedAboutCount) {
    engine::World other;
    engine::Object* o = other.createObject("Elsewhere");
    // The object is switched off while the director is added, so that its timeline name is set
    // before it becomes live; play on awake then finds "two".
    o->setActive(false);
    auto* elsewhere = o->addComponent<engine::PlayableDirector>();
    elsewhere->timeline = "two";
    o->setActive(true); // plays on awake
    // Makes sure a director really is underway in the other world; otherwise the false for this
    // world would prove nothing.
    ASSERT_TRUE(elsewhere->underway());
    EXPECT_TRUE(engine::PlayableDirector::anyUnderway(other));
    EXPECT_FALSE(engine::PlayableDirector::anyUnderway(world));
    other.dropAll(); // a kill: no callbacks, and the director leaves the list all the same
    EXPECT_FALSE(engine::PlayableDirector::anyUnderway(other));
}

} // namespace
} // namespace timelinetest
