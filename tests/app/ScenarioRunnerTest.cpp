// tests/app/ScenarioRunnerTest.cpp — the lines for playing as a player: what they reject when read, where
// they fail when played, and the rules of `moved`, `speed` and `seed` that need a hand inside a frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Runtime.hpp"
#include "app/scenario/Scenario.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/services/Services.hpp"

namespace {

using village::Command;
using village::ParseError;

// ---------------------------------------------------------------- reading

TEST(ScenarioLinesRead, MalformedLinesAreRejectedWithWhatWasExpected) {
    struct Case {
        const char* line;
        // Only a part of the expected message, so the wording around it can change without
        // touching the table.
        const char* message;
    };
    // Many rows sit just outside a limit: finger 10 where 9 is the last, 1.5 where an axis ends at
    // 1, and 604801 seconds where a week is 7 x 86400 = 604800. Others leave a word out or add
    // one, since a line must be used up to its end: "touch up 1 2" takes 1 as the finger and
    // refuses the 2.
    const Case cases[] = {
        {"touch down 1 2 10", "expected a finger from 0 to 9"},
        {"touch down 1 2 -1", "expected a finger from 0 to 9"},
        {"touch down 1", "expected Y"},
        {"touch down", "expected X or on REF"},
        {"touch down nan 1", "expected X or on REF"},
        {"touch sideways 1 2", "expected down, move or up"},
        {"touch up 1 2", "unexpected \"2\""},
        {"touch down on", "expected a reference"},
        {"touch move on /Controls/Go 1 2", "unexpected \"2\""},
        {"pad down leftx", "expected a button"},
        {"pad up", "expected a button"},
        {"pad axis a 1", "expected an axis"},
        {"pad axis leftx 1.5", "expected a value from -1 to 1"},
        {"pad axis leftx", "expected a value from -1 to 1"},
        {"pad press a", "expected down, up or axis"},
        {"seed -1", "expected a whole number"},
        {"seed 1.5", "expected a whole number"},
        {"seed 99999999999999999999", "expected a whole number"},
        {"seed", "expected a whole number"},
        {"ads pacing", "expected on or off"},
        {"ads pacing maybe", "expected on or off"},
        {"screen 1280", "expected a height"},
        {"screen 0 720", "expected a width"},
        {"screen 1280 720 2", "unexpected \"2\""},
        {"expect distance /A /B == 1", "expected <, <=, > or >="},
        {"expect distance /A < 1", "expected a component type or a /path"},
        {"expect moved /A > x", "expected a number"},
        {"expect speed /A != 1", "expected <, <=, > or >="},
        {"expect speed /A contains 1", "expected <, <=, > or >="},
        {"expect position /A near 1 2", "expected Z"},
        {"expect position /A 1 2 3", "expected near"},
        {"expect position /A near 1 2 3 within -1", "expected a distance of 0 or more"},
        {"expect interstitials-shown == 1.5", "expected an integer count"},
        {"expect interstitials-shown 1", "expected ==, !=, <, <=, > or >="},
        {"expect on-screen", "expected a reference"},
        {"expect not off-screen", "expected a reference"},
        // A time is bounded before it becomes a frame count: 2e32 frames is past long long, and 1e300
        // seconds once became a negative count that ran nothing.
        {"run 2e32f", "expected a time such as 2.5s or 30f"},
        {"run 1e300s", "expected a time such as 2.5s or 30f"},
        {"run 604801s", "of at most a week"},
        {"until scene A within 1e300s", "expected a time such as 20s"},
        {"until scene A within 2e32f", "expected a time such as 20s"},
        // A screenshot writes pictures only, and never upwards out of its folder.
        {"screenshot ../a.png", "expected a file name ending in .png with no .. component"},
        {"screenshot shots/../../a.png", "expected a file name ending in .png with no .. component"},
        {"screenshot /home/u/..", "expected a file name ending in .png with no .. component"},
        {"screenshot notes.txt", "expected a file name ending in .png with no .. component"},
        {"screenshot a.png.txt", "expected a file name ending in .png with no .. component"},
        {"screenshot .png", "expected a file name ending in .png with no .. component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ParseError error;
        // Reading needs no game, so these cases run without a runtime.
        EXPECT_FALSE(village::parseScenario(c.line, "case.txt", error));
        EXPECT_NE(error.message.find(c.message), std::string::npos) << error.describe();
        // Each script here is a single line, and lines are counted from 1.
        EXPECT_EQ(error.line, 1);
    }
}

TEST(ScenarioLinesRead, TouchLinesNameTheirFingerAndTheirPlace) {
    ParseError error;
    // Covers both forms of a place, a reference and a pair of coordinates, and a finger given
    // after one and left out after the other.
    auto s = village::parseScenario("touch down on /Controls/Go 3\n"
                                    "touch move 10.5 20\n"
                                    "touch up 9\n"
                                    "pad axis lefttrigger -1\n"
                                    "seed 42\n",
                                    "case.txt", error);
    // These two checks stop the test, because the lines after them look through the optional and
    // index up to c[4].
    ASSERT_TRUE(s) << error.describe();
    const auto& c = s->commands;
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].kind, Command::Kind::TouchDown);
    EXPECT_TRUE(c[0].onRef);
    EXPECT_EQ(c[0].ref.text, "/Controls/Go");
    EXPECT_EQ(c[0].finger, 3);
    EXPECT_EQ(c[1].kind, Command::Kind::TouchMove);
    EXPECT_FALSE(c[1].onRef);
    EXPECT_DOUBLE_EQ(c[1].x, 10.5);
    EXPECT_DOUBLE_EQ(c[1].y, 20);
    EXPECT_EQ(c[1].finger, 0) << "finger 0 when none is named";
    EXPECT_EQ(c[2].kind, Command::Kind::TouchUp);
    EXPECT_EQ(c[2].finger, 9);
    EXPECT_EQ(c[3].kind, Command::Kind::PadAxis);
    EXPECT_EQ(c[3].name, "lefttrigger");
    // An axis has no field of its own for its value: it is kept in x, the field a touch uses for
    // its coordinate, while the axis is kept in `name`. A trigger takes -1 like any other value in
    // the range.
    EXPECT_DOUBLE_EQ(c[3].x, -1);
    EXPECT_EQ(c[4].kind, Command::Kind::Seed);
    // The seed is held as a whole number in `integer`, not in x, where a large one could lose
    // digits.
    EXPECT_EQ(c[4].integer, 42);
}

TEST(ScenarioLinesRead, ATimeUpToAWeekAndAPictureNameWithoutAnUpwardStepAreTaken) {
    // The accepted side of the limits above. 36288000 frames are 604800 seconds at 60 frames a
    // second, exactly a week. Dots are refused only where a whole component is "..", so "a..b.png"
    // passes, and so does "...png", which is a name of two dots with the ending after it.
    const char* lines[] = {
        "run 604800s",
        "run 36288000f",
        "until scene A within 604800s",
        "screenshot a.png",
        "screenshot ./shots/a.png",
        "screenshot /tmp/shots/a.png",
        "screenshot \"my shots/a..b.png\"",
        "screenshot ...png",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        ParseError error;
        EXPECT_TRUE(village::parseScenario(line, "case.txt", error)) << error.describe();
    }
}

TEST(ScenarioLinesRead, APositionWithinTakesABareNumberAndLeavesATimeToUntil) {
    struct Case {
        const char* line;
        double within;
        bool limit;
    };
    // `within` has two meanings, told apart by the unit. In the first row 0.5 is the distance and
    // 2s the time limit. In the second, 2s has a unit, so it is the limit and the distance stays
    // at its default of 0.01. In the third, a bare 3 is a distance and leaves the line without a
    // limit.
    const Case cases[] = {
        {"until position /A near 1 2 3 within 0.5 within 2s", 0.5, true},
        {"until position /A near 1 2 3 within 2s", 0.01, true},
        {"until position /A near 1 2 3 within 3", 3, false},
        {"expect position /A near 1 2 3", 0.01, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ParseError error;
        auto s = village::parseScenario(c.line, "case.txt", error);
        ASSERT_TRUE(s) << error.describe();
        const Command& cmd = s->commands[0];
        EXPECT_DOUBLE_EQ(cmd.condition->within, c.within);
        EXPECT_EQ(cmd.hasLimit, c.limit);
        // The duration means something only when a limit was given; both rows that have one say
        // 2s.
        if (c.limit) {
            EXPECT_DOUBLE_EQ(cmd.duration.amount, 2);
        }
    }
}

// ---------------------------------------------------------------- playing

struct Outcome {
    // 0 when the script passes, 1 when a line fails in play, and 2 when play() could not parse the
    // script.
    int status = 0;
    std::string output;
};

// The game headless on the scenes of tests/scenarios/player, from an empty store.
class ScenarioLines : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/scenario-lines-XXXXXX";
        dir_ = mkdtemp(pattern);
        village::Runtime::Config config;
        config.assets = VILLAGE_PLAYER_FIXTURE;
        config.prefsPath = dir_;
        config.scenario = true;
        runtime = std::make_unique<village::Runtime>(config);
        // A fatal failure during the fixture's setup keeps the test's body from running, so no
        // test goes on with a game that did not start.
        ASSERT_TRUE(runtime->boot());
    }
    // The runtime is shut down and destroyed before its directory goes, since the store it plays
    // from is in there.
    void TearDown() override {
        runtime->shutdown();
        runtime.reset();
        std::filesystem::remove_all(dir_);
        engine::Screen::reset();
    }

    // Each call makes a new runner on the same runtime, so a second script in one test carries on
    // from the world, frame count and settings that the first one left.
    Outcome play(const std::string& script) {
        ParseError error;
        auto scenario = village::parseScenario(script, "case.txt", error);
        // Kept apart from 1, so that a mistyped script cannot pass for the failure in play that a
        // test expects.
        if (!scenario) return {2, error.describe()};
        village::ScenarioRunner runner(*runtime);
        testing::internal::CaptureStdout();
        int status = runner.run(*scenario);
        // Text still in stdio's buffer is pushed out first, so the captured output includes the
        // last lines.
        std::fflush(stdout);
        return {status, testing::internal::GetCapturedStdout()};
    }

    // Runs `hook` at the start (or end) of every frame of the current run, with the frame's number.
    void everyFrame(engine::FramePhase phase, std::function<void(int64_t frame)> hook) {
        engine::World& world = runtime->world();
        // The hook is copied into the lambda because the world keeps it after this function
        // returns. It must be added before play(), which runs the frames.
        world.addHook(phase, [&world, hook] { hook(world.frameCount()); });
    }
    // Looks the path up anew at each call, so after an object gets another parent it has to be
    // asked for by its new path.
    engine::Object* find(const char* path) { return runtime->world().findPath(path); }

    // A pointer, so that a test can destroy the game and boot another between its cases.
    std::unique_ptr<village::Runtime> runtime;

private:
    std::string dir_;
};

TEST_F(ScenarioLines, HeldTouchLinesFailWhereTheFingerOrTheControlIsNotThere) {
    struct Case {
        const char* name;
        const char* script;
        const char* found;
    };
    // A line that names no finger means finger 0. Two rows show whose view counts: a restart lifts
    // the fingers for the script as well, but an ad that cancels a touch in the game does not, so
    // the script must still lift that finger. The last row counts frames across the restart: the 2
    // run before it are reported, not 0.
    const Case cases[] = {
        {"a down of a finger already down", "touch down 100 100 2\ntouch down 200 200 2",
         "finger 2 is already down"},
        {"an up of a finger never down", "touch up 3", "finger 3 is not down"},
        {"a move of a finger never down", "touch move 5 5", "finger 0 is not down"},
        {"an up of a finger lifted", "touch down 1 1\nrun 1f\ntouch up\ntouch up", "finger 0 is not down"},
        {"a finger after a restart", "run 1f\ntouch down 1 1\nrun 1f\nrestart\ntouch up",
         "finger 0 is not down"},
        {"a finger an ad canceled is still down for the script",
         "run 1f\nads interstitial ready\ntouch down on /Controls/Go\nrun 1f\ncall InterstitialAd.present\n"
         "run 2f\nads finish\nrun 1f\ntouch down on /Controls/Go",
         "finger 0 is already down"},
        {"on an inactive control", "run 1f\ntouch down on /Controls/Panel/Hidden",
         "/Controls/Panel/Hidden is inactive"},
        {"a move on an inactive control", "run 1f\ntouch down 5 5\ntouch move on /Controls/Panel/Hidden",
         "/Controls/Panel/Hidden is inactive"},
        {"on a control whose centre is off the screen", "run 1f\ntouch down on /Controls/Far",
         "/Controls/Far has its centre off the screen, at (2200, 500)"},
        {"on an object of no canvas", "run 1f\ntouch down on /Markers/A", "/Markers/A is not on a canvas"},
        {"on nothing", "run 1f\ntouch down on /Controls/Nope", "no object at /Controls/Nope"},
        {"on a value", "run 1f\ntouch down on VehicleController.throttle",
         "VehicleController.throttle is a value, not an object"},
        {"a seed after a frame", "run 1f\nseed 3", "seed comes before the first frame; frames run so far: 1"},
        {"a seed after a restart", "run 2f\nrestart\nseed 3",
         "seed comes before the first frame; frames run so far: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new game, since a finger held down or a frame run by the case before
        // would change what is found: the first case leaves finger 2 down, and the seed cases
        // state exact frame counts. TearDown goes first because SetUp overwrites the directory's
        // name, and the old directory could then not be removed.
        TearDown();
        SetUp();
        Outcome o = play(c.script);
        // Status 1 and not 2: these lines are well formed and are refused only when played.
        EXPECT_EQ(o.status, 1) << o.output;
        EXPECT_NE(o.output.find(std::string("found: ") + c.found), std::string::npos) << o.output;
    }
}

// A page's test asks where a press line would touch and touches there itself, through the browser:
// the answer is the centre `press` would use, the same refusals, and no touch of its own.
TEST_F(ScenarioLines, APressPointIsWherePressWouldTouchAndTouchesNothing) {
    ASSERT_EQ(play("run 1f").status, 0); // the controls are laid out
    struct Case {
        const char* line;
        const char* found; // empty: the point is the Mute button's centre
    };
    // The argument is part of what is looked for: a button calls setSoundValue with 0 but none
    // with 1, so the second row is refused. The last two rows show that the text must parse and
    // must be a press line.
    const Case cases[] = {
        {"press SoundManager.setSoundValue 0", ""},
        {"press SoundManager.setSoundValue 1", "no pressable button calls SoundManager.setSoundValue 1"},
        {"press Nothing.setSoundValue 0", "Nothing"},
        {"run 1f", "not one press line: run 1f"},
        {"press", "expected"},
    };
    village::ScenarioRunner runner(*runtime);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string found;
        // Either a point comes back or `found` holds the reason for its absence; the string is new
        // for each case, so no reason is carried over from the last.
        std::optional<engine::Vec2> at = runner.pressPoint(c.line, found);
        if (*c.found == '\0') {
            ASSERT_TRUE(at) << found;
            // The button's centre in screen pixels; half a pixel is allowed for rounding in the
            // layout.
            EXPECT_NEAR(at->x, 960, 0.5);
            EXPECT_NEAR(at->y, 150, 0.5);
        } else {
            EXPECT_FALSE(at);
            EXPECT_NE(found.find(c.found), std::string::npos) << found;
        }
    }
    // Had it touched, the button would have stored the sound as off.
    Outcome o = play("run 2f\nexpect pref isSoundON absent");
    EXPECT_EQ(o.status, 0) << o.output;
}

TEST_F(ScenarioLines, AConditionOnAnObjectThatResolvesToNothingFailsAndSoDoesItsNot) {
    struct Case {
        const char* condition;
        const char* found;
    };
    // A missing object is an error and not a false condition. Were it merely false, "not" would
    // turn it into a pass, and a mistyped path would go unnoticed.
    const Case cases[] = {
        {"distance /Nope /Markers/A < 1", "no object at /Nope"},
        {"distance /Markers/A /Nope > 1", "no object at /Nope"},
        {"moved /Nope > 1", "no object at /Nope"},
        {"moved NoSuchType > 1", "no component type named NoSuchType"},
        {"speed /Markers/Nope < 1", "no object at /Markers/Nope"},
        {"position /Nope near 0 0 0", "no object at /Nope"},
        {"position VehicleController.throttle near 0 0 0",
         "VehicleController.throttle is a value, not an object"},
        {"on-screen /Nope", "no object at /Nope"},
        {"off-screen /Nope", "no object at /Nope"},
    };
    for (const Case& c : cases)
        for (const char* prefix : {"", "not ", "not not "}) {
            // The double "not" matters too, as it would hide a fault that only a single one
            // reveals. The first row becomes, for example, "expect not not distance /Nope
            // /Markers/A < 1".
            const std::string line = std::string("expect ") + prefix + c.condition;
            SCOPED_TRACE(line);
            // The game is not restarted between cases: each script only runs a frame and reads, so
            // nothing it leaves behind affects the next.
            Outcome o = play("run 1f\n" + line);
            EXPECT_EQ(o.status, 1) << o.output;
            EXPECT_NE(o.output.find(std::string("found: ") + c.found), std::string::npos) << o.output;
        }
}

TEST_F(ScenarioLines, WithNoCameraCoveringTheScreenOnScreenAndOffScreenBothFailAndSoDoTheirNots) {
    for (const char* condition :
         {"on-screen /Car", "off-screen /Car", "not on-screen /Car", "not off-screen /Car"}) {
        SCOPED_TRACE(condition);
        // Each condition needs a new game, because the script leaves the first scene, where the
        // loader it calls was found.
        TearDown();
        SetUp();
        Outcome o =
            play(std::string("run 1f\ncall /Loaders/ToSecond.Load\nrun 1f\nexpect scene Second\nexpect ") +
                 condition);
        EXPECT_EQ(o.status, 1) << o.output;
        // Status 1 alone would also come from a scene that failed to load; this text shows that
        // the script got as far as the condition on the screen.
        EXPECT_NE(o.output.find("found: no live camera covers the whole screen"), std::string::npos)
            << o.output;
    }
}

TEST_F(ScenarioLines, ReParentingThatKeepsTheWorldPoseIsNoMoveAndOneThatDoesNotIs) {
    // The mark falls after frame 1, so both changes of parent come later and count as movement if
    // they move anything. B keeps its world pose under A. Behind, a frame later, keeps its local
    // offset instead and is carried along by its new parent. By then B is found only under A,
    // hence the longer path.
    everyFrame(engine::FramePhase::Start, [this](int64_t frame) {
        if (frame == 3) find("/Markers/B")->setParent(find("/Markers/A"), true);
        if (frame == 4) find("/Markers/Behind")->setParent(find("/Markers/A/B"), false);
    });
    // B stays at (3, 4, 0), so it has not moved. Behind ends at (3, 4, -30), displaced by B's own
    // 3 and 4, which is the square root of 9 + 16 = 5; hence the bounds 4.99 and 5.01.
    Outcome o = play("run 1f\nmark\nrun 5f\n"
                     "expect position /Markers/A/B near 3 4 0\n"
                     "expect moved /Markers/A/B < 0.001\n"
                     "expect position /Markers/A/B/Behind near 3 4 -30\n"
                     "expect moved /Markers/A/B/Behind > 4.99\n"
                     "expect moved /Markers/A/B/Behind < 5.01\n");
    EXPECT_EQ(o.status, 0) << o.output;
}

TEST_F(ScenarioLines, AnObjectMadeAfterTheMarkIsMeasuredFromTheEndOfItsFirstFrame) {
    // Made at the start of frame 3 at x 5, at x 6 when that frame ends; then 1 further along z each frame.
    engine::Object* late = nullptr;
    // Both hooks share `late` by reference: the first sets it in frame 3, and the uses in that
    // frame's end and in later frames depend on that order.
    everyFrame(engine::FramePhase::Start, [&](int64_t frame) {
        if (frame == 3) {
            late = runtime->world().createObject("Late");
            late->transform().setPosition({5, 0, 0});
        } else if (frame > 3) {
            late->transform().translate({0, 0, 1});
        }
    });
    everyFrame(engine::FramePhase::End, [&](int64_t frame) {
        if (frame == 3) late->transform().setPosition({6, 0, 0});
    });
    // The first two checks come after frame 3. Measured from x 5, where the object was made, it
    // would have moved 1; measured from x 6, where its first frame ended, it has moved 0. Frames 4
    // and 5 then add 1 each along z, which makes 2, and a speed of 1 in a sixtieth of a second, or
    // 60.
    Outcome o = play("run 1f\nmark\nrun 2f\n"
                     "expect speed /Late < 0.001\n" // it did not exist a frame earlier
                     "expect moved /Late < 0.001\n"
                     "run 2f\n"
                     "expect moved /Late > 1.99\n"
                     "expect moved /Late < 2.01\n"
                     "expect speed /Late > 59\n"
                     "expect speed /Late < 61\n");
    EXPECT_EQ(o.status, 0) << o.output;
}

TEST_F(ScenarioLines, SpeedIsZeroOverAFrameOfNoGameTime) {
    // Moves the object whatever the time scale is, so in the frame without game time there is a
    // real displacement, and a plain division by the frame's time would be a division by zero.
    everyFrame(engine::FramePhase::Start, [this](int64_t) {
        find("/Markers/A")->transform().translate({0, 0, 1});
    });
    // Set at the end of frame 4, so that frame still has its full game time and frame 5 is the
    // first without any.
    everyFrame(engine::FramePhase::End, [this](int64_t frame) {
        if (frame == 4) runtime->world().setTimeScale(0);
    });
    // After frame 4 the speed is 1 in a sixtieth of a second, or 60. After frame 5 it is 0,
    // although the object moved again. The distance still counts that move: 5 frames less the
    // first make 4.
    Outcome o = play("run 4f\n"
                     "expect speed /Markers/A > 59\n"
                     "run 1f\n"
                     "expect time-scale == 0\n"
                     "expect speed /Markers/A < 0.001\n"
                     // from the end of its first frame, the scene's load, which moved it once already
                     "expect moved /Markers/A > 3.99\n"
                     "expect moved /Markers/A < 4.01\n");
    EXPECT_EQ(o.status, 0) << o.output;
}

TEST_F(ScenarioLines, ASeedLineSeedsThisRunAndTheNextAsTheOptionWould) {
    // The seed line has to come before the first frame, and the restart then shows that the value
    // is not used up by the first run.
    Outcome o = play("seed 7\nrun 1f\nrestart\n");
    ASSERT_EQ(o.status, 0) << o.output;
    // The configuration holds the value too, which is where an option on the command line would
    // have put it.
    EXPECT_EQ(runtime->config().seed, 7u);
    EXPECT_EQ(runtime->world().random().seed(), 7u) << "the run after the restart";
    EXPECT_EQ(runtime->services().ads().behaviour().seed, 7u) << "the ad network's fill rolls";
    engine::Random fresh(7);
    // Compares the first number drawn. This works because the script ends with the restart: a
    // frame run after it might already have drawn from the world's generator.
    EXPECT_EQ(runtime->world().random().next(), fresh.next());
}

TEST_F(ScenarioLines, AScreenLineSizesTheScreenAsAWindowOfThatSizeWould) {
    // The size differs from the 1920 by 1080 that the recordings start with, so a line that did
    // nothing would be noticed.
    Outcome o = play("screen 1280 800\nrun 1f\n");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_EQ(engine::Screen::width(), 1280);
    EXPECT_EQ(engine::Screen::height(), 800);
}

TEST_F(ScenarioLines, TheAskForPacingHoldsAcrossARestart) {
    // A frame runs on either side of the restart, so the setting is checked in a second run that
    // has really started.
    Outcome o = play("ads pacing on\nrun 1f\nrestart\nrun 1f\n");
    ASSERT_EQ(o.status, 0) << o.output;
    EXPECT_TRUE(runtime->services().ads().pacing());
    // Played by a new runner on the same game, which shows that the setting can be withdrawn after
    // a restart and does not depend on the runner that made it.
    o = play("ads pacing off\n");
    EXPECT_FALSE(runtime->services().ads().pacing());
}

} // namespace
