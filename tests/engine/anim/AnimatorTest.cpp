// tests/engine/anim/AnimatorTest.cpp — the Animator on a small model: joints posed in game time, clips
// cross-faded, one-shots held, pauses held, bad names reported once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimLibrary.hpp"
#include "engine/anim/AnimTypes.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace {

using engine::Vec3;

// A model with an arm and a hand below it (fixtures/anims/test/arm.json moves them), the arm at rest
// 1 m up and turned 10 degrees about y.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        engine::registerAnimTypes();
        engine::AnimLibrary::setAssetRoot(ANIM_FIXTURES);
        engine::AnimLibrary::clear();
        sink_ = engine::Log::addSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~AnimatorTest() override { engine::Log::removeSink(sink_); }

    engine::Animator& model(const char* clip = "idle", const char* file = "test/arm") {
        root = world.createObject("Model");
        root->setActive(false); // fields first, as scene data fills them, then live
        arm = world.createObject("Arm", root);
        arm->transform().setLocalPosition({0, 1, 0});
        arm->transform().setLocalRotation(engine::Quat::euler(0, 10, 0));
        hand = world.createObject("Hand", arm);
        auto* a = root->addComponent<engine::Animator>();
        a->clips = file;
        a->clip = clip;
        a->crossFade = 0.2f;
        root->setActive(true);
        return *a;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }
    float armPitch() const { // the arm's turn about x away from its rest pose, in degrees
        const engine::Quat rest = engine::Quat::euler(0, 10, 0);
        return engine::angle(rest, arm->transform().localRotation());
    }
    int linesWith(const std::string& text) const {
        int n = 0;
        for (const std::string& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }

    engine::World world;
    engine::Object* root = nullptr;
    engine::Object* arm = nullptr;
    engine::Object* hand = nullptr;
    std::vector<std::string> lines;
    int sink_ = 0;
};

TEST_F(AnimatorTest, ThePoseIsTheRestPoseMovedByTheClipInTheJointsOwnFrame) {
    engine::Animator& a = model("reach");
    EXPECT_TRUE(a.bound());
    // The offset is added to the rest position; the rest rotation is kept.
    EXPECT_EQ(arm->transform().localPosition(), Vec3(1, 1, 0));
    EXPECT_NEAR(armPitch(), 0.0f, 1e-3f);
}

TEST_F(AnimatorTest, TheClipAdvancesByGameTimeAndHoldsWhilePaused) {
    engine::Animator& a = model("swing");
    frames(15); // a quarter second at the fixed step: halfway to the 90-degree key
    EXPECT_NEAR(armPitch(), 45.0f, 0.5f);
    EXPECT_NEAR(hand->transform().localPosition().y, 0.5f, 1e-4f);
    world.setTimeScale(0);
    frames(30);
    EXPECT_NEAR(armPitch(), 45.0f, 0.5f) << "a paused game holds its pose";
    EXPECT_NEAR(a.clipTime(), 0.25, 1e-9);
    world.setTimeScale(1);
    frames(15);
    EXPECT_NEAR(armPitch(), 90.0f, 0.5f);
}

TEST_F(AnimatorTest, SpeedScalesTheClipsTime) {
    engine::Animator& a = model("swing");
    a.speed = 2.0f;
    frames(15);
    EXPECT_NEAR(armPitch(), 90.0f, 0.5f);
}

TEST_F(AnimatorTest, AOneShotHoldsItsLastPoseAndSaysItHasFinished) {
    engine::Animator& a = model("lift");
    EXPECT_TRUE(a.isOneShot());
    frames(29);
    EXPECT_FALSE(a.finished());
    frames(1);
    EXPECT_TRUE(a.finished());
    frames(60);
    EXPECT_NEAR(arm->transform().localPosition().y, 3.0f, 1e-4f); // rest 1 + the last key's 2
}

TEST_F(AnimatorTest, ACrossFadeBlendsFromThePoseShownIntoTheNewClipByItsWeight) {
    engine::Animator& a = model("reach"); // the arm 1 m out along x
    a.play("lift");                       // from x 1 to x 0 over 0.2 s, while lift raises it
    EXPECT_EQ(a.current(), "lift");
    EXPECT_EQ(a.fadeWeight(), 0.0f);
    EXPECT_EQ(arm->transform().localPosition(), Vec3(1, 1, 0)) << "the switch itself shows no jump";
    frames(6); // 0.1 s: weight one half
    EXPECT_NEAR(a.fadeWeight(), 0.5f, 1e-5f);
    // lift at 0.1 s is 0.4 up; halfway from (1, 0) to (0, 0.4)
    EXPECT_NEAR(arm->transform().localPosition().x, 1.0f + 0.5f * (0.0f - 1.0f), 1e-4f);
    EXPECT_NEAR(arm->transform().localPosition().y, 1.0f + 0.5f * 0.4f, 1e-4f);
    frames(6);
    EXPECT_NEAR(a.fadeWeight(), 1.0f, 1e-6f);
    EXPECT_NEAR(arm->transform().localPosition().x, 0.0f, 1e-5f);
}

TEST_F(AnimatorTest, AskingForTheClipThatPlaysKeepsItGoingAndRestartReplaysIt) {
    engine::Animator& a = model("lift");
    frames(12);
    a.play("lift");
    EXPECT_NEAR(a.clipTime(), 0.2, 1e-9);
    a.restart("lift");
    EXPECT_EQ(a.clipTime(), 0.0);
}

TEST_F(AnimatorTest, AMissingJointIsReportedOnceAndTheOthersStillMove) {
    engine::Animator& a = model("wag", "test/tail"); // "wag" also turns a "Tail" the model does not have
    EXPECT_EQ(linesWith("anim: \"Model\" has no joint \"Tail\" that clip \"wag\" of \"test/tail\" moves"), 1);
    frames(30);
    a.play("idle");
    frames(30);
    a.play("wag");
    frames(30);
    EXPECT_EQ(linesWith("no joint \"Tail\""), 1);
    EXPECT_EQ(arm->transform().localPosition(), Vec3(1, 1, 0));
}

TEST_F(AnimatorTest, AnUnknownClipIsReportedOnceAndTheClipPlayingGoesOn) {
    engine::Animator& a = model("swing");
    a.play("dance");
    a.play("dance");
    EXPECT_EQ(a.current(), "swing");
    EXPECT_EQ(linesWith("anim: \"Model\": no clip \"dance\" in \"test/arm\""), 1);
}

TEST_F(AnimatorTest, AMissingFileIsReportedOnceForEveryModelThatNamesIt) {
    model("idle", "test/none");
    model("idle", "test/none");
    EXPECT_EQ(linesWith("anim: "), 1);
    EXPECT_EQ(linesWith("test/none.json cannot be read"), 1);
}

TEST_F(AnimatorTest, TheSameFramesGiveTheSamePoseEveryRun) {
    auto run = [this] {
        engine::Animator& a = model("swing");
        frames(7);
        a.play("lift");
        frames(9);
        return arm->transform().localPosition();
    };
    const Vec3 first = run();
    world.destroy(root);
    frames(1);
    EXPECT_EQ(run(), first);
}

} // namespace
