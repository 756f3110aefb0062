// tests/app/RecorderTest.cpp — what a recorded scenario writes: inputs at their frames, the ad network's
// changes, test aids copied through, marks as comments.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Recorder.hpp"
#include "app/Runtime.hpp"
#include "app/scenario/Scenario.hpp"
#include "app/scenario/ScenarioRunner.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Screen.hpp"
#include "engine/platform/PlatformEvent.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/mission/Game_Controller.hpp"
#include "game/profile/StoredKeys.hpp"
#include "game/screens/ModeSelectionScript.hpp"

namespace {

using Lines = std::vector<std::string>;

// The game headless on the scenes of tests/scenarios/player, recorded while a script plays it.
class Recording : public testing::Test {
protected:
    // One directory serves as the player's store and as the place of run.txt, so no test sees the
    // preferences or the recording of another.
    void SetUp() override {
        char pattern[] = "/tmp/recorder-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        // The screen's size is static state that outlives the runtime; without the reset, a size
        // set by one test would still hold in the next.
        engine::Screen::reset();
    }

    // Plays `script` while recording; the recording's lines, without the comments and checks that the
    // recorder adds of its own.
    Lines record(const std::string& script) {
        std::string error;
        // Declared outside the block below, so that it outlives the runtime, which is handed a
        // bare pointer to it.
        std::unique_ptr<village::Recorder> recorder = village::Recorder::open(dir_ + "/run.txt", error);
        EXPECT_TRUE(recorder) << error;
        {
            village::Runtime::Config config;
            config.assets = VILLAGE_PLAYER_FIXTURE;
            config.prefsPath = dir_;
            config.scenario = true;
            config.recording = true;
            village::Runtime runtime(config);
            recorder->attach(runtime);
            runtime.setRecorder(recorder.get());
            EXPECT_TRUE(runtime.boot());
            // A script that does not parse shows up as a failed expectation with the parser's own
            // description, apart from a failure in play.
            village::ParseError parseError;
            auto scenario = village::parseScenario(script, "case.txt", parseError);
            EXPECT_TRUE(scenario) << parseError.describe();
            village::ScenarioRunner runner(runtime);
            // The runner reports on standard output. Capturing it keeps the test log short and
            // lets a failed status show the report.
            testing::internal::CaptureStdout();
            int status = runner.run(*scenario);
            output = testing::internal::GetCapturedStdout();
            EXPECT_EQ(status, 0) << output;
            // The recording is finished and the recorder detached while the runtime is still
            // alive, so the shutdown adds nothing to the file. Reading run.txt before this point
            // could miss its last lines.
            recorder->finish();
            runtime.setRecorder(nullptr);
            runtime.shutdown();
        }
        std::ifstream in(dir_ + "/run.txt");
        Lines all, inputs;
        for (std::string line; std::getline(in, line);) all.push_back(line);
        // Kept whole because marks are comments, which the filter below drops; a test that looks
        // for one reads `text` instead of the result.
        text = all;
        for (const std::string& l : all)
            if (l.rfind("#", 0) != 0 && l.rfind("expect ", 0) != 0) inputs.push_back(l);
        return inputs;
    }

    const std::string& dir() const { return dir_; }

    Lines text; // every line of the last recording
    std::string output;

private:
    std::string dir_;
};

TEST_F(Recording, EachInputIsWrittenAtTheFrameTheGameReceivedItAndOnlyTheLastMoveOfAFrameCounts) {
    // The script uses finger 3 and the recording is expected to say 0: fingers are numbered anew
    // when written, so the two texts are not meant to match line by line.
    Lines got = record("pref set coins 5\n"
                       "run 3f\n"
                       "touch down 10.5 20.25 3\n"
                       "run 2f\n"
                       "touch move 11 21 3\n"
                       "touch move 12.125 22 3\n"
                       "run 1f\n"
                       "touch up 3\n"
                       "key down w\n"
                       "run 1f\n"
                       "key up w\n"
                       "pad axis leftx 0.3\n"
                       "tap 100 200\n");
    // The first three lines come from the recorder, not the script. Of the two moves in one frame
    // only 12.125 22 remains. The axis value 0.3 passes through a float and is written with nine
    // digits, as 0.300000012, so that reading it back gives the same float. The tap is spelled out
    // as a down, a frame, an up and a frame.
    const Lines want = {"screen 1920 1080",
                        "seed 1",
                        "pref delete-all",
                        "pref set coins 5",
                        "run 3f",
                        "touch down 10.5 20.25 0",
                        "run 2f",
                        "touch move 12.125 22 0",
                        "run 1f",
                        "touch up 0",
                        "key down w",
                        "run 1f",
                        "key up w",
                        "pad axis leftx 0.300000012",
                        "touch down 100 200 0",
                        "run 1f",
                        "touch up 0",
                        "run 1f"};
    EXPECT_EQ(got, want);
}

TEST_F(Recording, TheAdNetworksChangesAndTheTestAidsAreWrittenAtTheirFramesAndF9IsAMarkNotAKey) {
    Lines got = record("ads interstitial ready\n"
                       "run 2f\n"
                       "call InterstitialAd.present\n"
                       "run 2f\n"
                       "ads finish\n"
                       "ads interstitial none\n"
                       "key down f9\n"
                       "run 1f\n"
                       "key up f9\n"
                       "activate /Overview\n"
                       "restart\n"
                       "run 1f\n");
    // The frame between pressing and releasing F9 is still counted, as the "run 1f" before the
    // activate line, though neither half of the key appears. Dropping that frame would bring all
    // later lines forward by one.
    const Lines want = {"screen 1920 1080",
                        "seed 1",
                        "pref delete-all",
                        "ads interstitial ready",
                        "run 2f",
                        "call InterstitialAd.present",
                        "run 2f",
                        "ads finish",
                        "ads interstitial none",
                        "run 1f",
                        "activate /Overview",
                        "restart",
                        "run 1f"};
    EXPECT_EQ(got, want);
    int marks = 0;
    // Two runs of 2 frames come before the key, hence frame 4. The comma is part of the match, so
    // that frame 40 would not pass for it.
    for (const std::string& l : text) marks += l.rfind("# MARK (F9) at frame 4,", 0) == 0 ? 1 : 0;
    EXPECT_EQ(marks, 1);
}

// Going out of sight pauses a game in play between frames, with no input: the recording says so by the
// line that does the same in the replay.
TEST_F(Recording, ThePauseOfGoingOutOfSightIsWrittenAsTheCallThatPausesTheReplay) {
    std::string error;
    std::unique_ptr<village::Recorder> recorder = village::Recorder::open(dir() + "/run.txt", error);
    // Stops the test here, since the recorder is used through its pointer below.
    ASSERT_TRUE(recorder) << error;
    village::Runtime::Config config;
    config.assets = VILLAGE_SOURCE_ASSETS;
    config.prefsPath = dir();
    config.scenario = true;
    config.recording = true;
    village::Runtime runtime(config);
    recorder->attach(runtime);
    runtime.setRecorder(recorder.get());
    ASSERT_TRUE(runtime.boot());
    runtime.frame(); // the splash: the services' objects the play scene uses come with it
    // The chase's level 1, past its intro, as the lifecycle tests reach it.
    engine::Prefs::setInt(StoredKeys::level, 0);
    ModeSelectionScript::ModeNum = 0;
    // The pause is read from the time scale, so the scene has to start from a running clock.
    runtime.world().setTimeScale(1);
    runtime.world().loadScene("GamePlayVillage");
    for (int f = 0; f < 300; ++f) runtime.frame();
    // Proves the game is in play first; had it already been stopped, the zero checked after the
    // call would show nothing.
    ASSERT_EQ(runtime.world().timeScale(), 1);

    runtime.lifecycle(engine::PlatformEventKind::background);
    // No frame has run since the call, so the pause took effect within it. That is why the
    // recording must place it between frames.
    ASSERT_EQ(runtime.world().timeScale(), 0);
    recorder->finish();
    runtime.setRecorder(nullptr);
    // After the 301 frames that ran, where the replay's line acts.
    std::ifstream in(dir() + "/run.txt");
    // Adds up the lengths of the runs written before the pause. The one splash frame and the 300
    // in the scene make 301, however the recorder splits them into lines.
    long frames = 0;
    bool written = false;
    for (std::string l; std::getline(in, l) && !written;) {
        // atol starts after "run " and stops at the first character that is not a digit, so "run
        // 300f" adds 300.
        if (l.rfind("run ", 0) == 0) frames += std::atol(l.c_str() + 4);
        // Once this is true the loop ends before reading another line's length, so runs written
        // after the pause do not count.
        written = l == "call PauseInBackground.PressIfInPlay";
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(frames, 301);

    // That line, played on the same game resumed, pauses it as going out of sight did.
    runtime.lifecycle(engine::PlatformEventKind::foreground);
    // Coming back to the foreground is followed by a press of the resume button, as a player would
    // do, and 120 frames are allowed before the clock is checked. The replayed line then has a
    // running game to stop.
    Game_Controller::instance->btn_resume();
    for (int f = 0; f < 120; ++f) runtime.frame();
    ASSERT_EQ(runtime.world().timeScale(), 1);
    village::ParseError parseError;
    auto line = village::parseScenario("call PauseInBackground.PressIfInPlay\n", "case.txt", parseError);
    ASSERT_TRUE(line);
    // The recorder was detached above, so playing this line on the same runtime does not reach the
    // recording.
    village::ScenarioRunner runner(runtime);
    EXPECT_EQ(runner.run(*line), 0);
    EXPECT_EQ(runtime.world().timeScale(), 0);
    // A stopped clock could have other causes; the open pause panel shows that it was this pause.
    EXPECT_TRUE(Game_Controller::instance->pnPause->activeInHierarchy());
    runtime.shutdown();
}

} // namespace
