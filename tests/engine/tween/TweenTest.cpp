// tests/engine/tween/TweenTest.cpp — the Tween component in game time: values per frame, delay, loops,
// alpha, stop and restart, scene data.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/SceneLoader.hpp"
#include "engine/data/TypeRegistry.hpp"
#include "engine/tween/Tween.hpp"
#include "engine/tween/TweenTypes.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiTypes.hpp"

namespace {

using engine::Vec3;

// Steps a world by a fixed amount per frame and compares what a Tween writes to its target with
// values worked out for each frame. A test fills in a Tween, calls play(), then advances frames
// and reads the position, scale or alpha. This component is the receiver of onComplete: its
// counter shows whether the callback ran, and how often. The last test gets its tween from a scene
// file instead, where it starts by itself.
class Done : public engine::Component {
public:
    int calls = 0;
    void hit() { ++calls; }
    static void reflect(engine::Reflector<Done>& r) { r.method("hit", &Done::hit); }
};

class TweenTest : public ::testing::Test {
protected:
    TweenTest() {
        engine::registerUiTypes();
        engine::registerTweenTypes();
        engine::TypeRegistry::add<Done>("Done");
        // An eighth is exact in binary, so a one-second tween takes exactly 8 frames and a
        // half-second one exactly 4. The == comparisons of floats below depend on this.
        world.setFixedStep(0.125); // exact times
    }

    // Only fills in the fields. Each test sets what else it needs, such as easing, delay or loops,
    // and then calls play() itself.
    engine::Tween* tween(engine::Object* o, Vec3 from, Vec3 to, float duration = 1.0f) {
        auto* t = o->addComponent<engine::Tween>();
        t->property = engine::TweenProperty::LocalPosition;
        t->from = from;
        t->to = to;
        t->duration = duration;
        return t;
    }
    // Steps before it reads, so the first entry is the value after one frame, not the value at the
    // time of the call.
    std::vector<float> xs(engine::Object* o, int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            world.frame();
            out.push_back(o->transform().localPosition().x);
        }
        return out;
    }
    // The registry lookup works only once Done has been added, which the fixture's constructor
    // takes care of.
    engine::CallList callTo(Done* done) {
        engine::BoundCall call;
        call.target = done;
        call.methodName = "hit";
        call.method = engine::TypeRegistry::find("Done")->method("hit");
        engine::CallList list;
        list.calls.push_back(call);
        return list;
    }

    engine::LogCapture capture;
    engine::World world;
};

TEST_F(TweenTest, PlayFollowsTheCurveInGameTimeAndEndsExactlyOnTheEndValue) {
    engine::Object* o = world.createObject("Box");
    auto* done = o->addComponent<Done>();
    auto* t = tween(o, {0, 0, 0}, {0.3f, 0, 0}); // 0.3 is not exact in binary: the end must still be
    t->easing = engine::Easing::InQuad;
    t->onComplete = callTo(done);
    // Moved well away from the start value, so the check after play() shows that play() itself
    // writes the start without waiting for a frame.
    o->transform().setLocalPosition({9, 9, 9});
    t->play();
    EXPECT_EQ(o->transform().localPosition(), Vec3(0, 0, 0)); // the start value at once
    EXPECT_TRUE(t->isPlaying());
    std::vector<float> seen = xs(o, 8);
    for (int k = 1; k < 8; ++k) {
        float u = static_cast<float>(k) / 8.0f;
        // InQuad squares the progress: on frame 4 of 8, u is 0.5 and x is 0.3 * 0.25 = 0.075.
        EXPECT_FLOAT_EQ(seen[static_cast<size_t>(k - 1)], 0.3f * u * u) << "frame " << k;
    }
    EXPECT_EQ(o->transform().localPosition(), Vec3(0.3f, 0, 0));
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(done->calls, 1);
    // Further frames must not fire onComplete a second time.
    xs(o, 2);
    EXPECT_EQ(done->calls, 1);
}

TEST_F(TweenTest, TheDelayHoldsThePropertyAndTimeScaleZeroHoldsTheTween) {
    engine::Object* o = world.createObject("Box");
    auto* t = tween(o, {0, 0, 0}, {8, 0, 0});
    t->delay = 0.25f;
    o->transform().setLocalPosition({-1, 0, 0});
    t->play();
    // The delay of 0.25 lasts two frames. The first leaves x at -1, the second ends the delay and
    // writes the start value 0, and the third is one eighth of the way to 8, which is 1.
    EXPECT_EQ(xs(o, 3), (std::vector<float>{-1, 0, 1}));
    world.setTimeScale(0);
    EXPECT_EQ(xs(o, 3), (std::vector<float>{1, 1, 1}));
    world.setTimeScale(1);
    // Carries on from 1 to 2: the three frames at time scale 0 added nothing to the tween's time.
    EXPECT_EQ(xs(o, 1), (std::vector<float>{2}));
}

TEST_F(TweenTest, YoyoLoopsRunBackAndTheLastLoopEndsWhereItRan) {
    engine::Object* o = world.createObject("Box");
    auto* t = tween(o, {0, 0, 0}, {4, 0, 0}, 0.5f);
    t->loops = 3;
    t->loopType = engine::LoopType::Yoyo;
    t->play();
    // Each loop is 4 frames of 1 unit. The loops run 0 to 4, back to 0, then to 4 again, so with
    // an odd count the tween rests on its end value; an even count would leave it at the start.
    EXPECT_EQ(xs(o, 12), (std::vector<float>{1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4}));
    EXPECT_FALSE(t->isPlaying());
}

TEST_F(TweenTest, InfiniteRestartLoopsKeepGoing) {
    engine::Object* o = world.createObject("Box");
    auto* t = tween(o, {0, 0, 0}, {4, 0, 0}, 0.5f);
    t->loops = -1;
    t->play();
    // Frame 4 gives 0, not 4: with restarting loops the moment one loop ends already counts as the
    // start of the next. A loop count of -1 keeps the tween playing.
    EXPECT_EQ(xs(o, 10), (std::vector<float>{1, 2, 3, 0, 1, 2, 3, 0, 1, 2}));
    EXPECT_TRUE(t->isPlaying());
}

TEST_F(TweenTest, AlphaFadesTheTargetsImageAndFromCurrentStartsWhereItIs) {
    engine::Object* o = world.createObject("Owner");
    engine::Object* icon = world.createObject("Icon");
    auto* image = icon->addComponent<engine::Image>();
    image->color.a = 0.5f;
    auto* t = o->addComponent<engine::Tween>();
    t->target = icon;
    t->property = engine::TweenProperty::Alpha;
    t->fromCurrent = true;
    t->toAlpha = 0.0f;
    t->duration = 0.5f;
    t->play();
    world.frame();
    // The fade starts from the icon's own alpha of 0.5, and one of 4 frames has passed: 0.5 * (1 -
    // 0.25) = 0.375.
    EXPECT_FLOAT_EQ(image->color.a, 0.375f);
    for (int i = 0; i < 3; ++i) world.frame();
    EXPECT_EQ(image->color.a, 0.0f);
}

TEST_F(TweenTest, StopLeavesThePropertyAndPlayRestartsFromTheBeginning) {
    engine::Object* o = world.createObject("Box");
    auto* t = tween(o, {0, 0, 0}, {8, 0, 0});
    t->play();
    xs(o, 3);
    t->stop();
    EXPECT_FALSE(t->isPlaying());
    // 3 frames at 1 unit each reached 3, and stop() leaves x there instead of jumping to either
    // end.
    EXPECT_EQ(xs(o, 2), (std::vector<float>{3, 3}));
    t->play();
    EXPECT_EQ(o->transform().localPosition().x, 0.0f);
    // Deactivating the object ends it too; coming back does not resume it.
    xs(o, 1);
    o->setActive(false);
    EXPECT_FALSE(t->isPlaying());
    o->setActive(true);
    // The single frame before deactivation brought x to 1, and it stays there: reactivating does
    // not pick the tween up again.
    EXPECT_EQ(xs(o, 2), (std::vector<float>{1, 1}));
}

TEST_F(TweenTest, AFadeOnAnObjectWithoutAGraphicFaultsWithItsName) {
    engine::Object* o = world.createObject("Bare");
    auto* t = o->addComponent<engine::Tween>();
    t->property = engine::TweenProperty::Alpha;
    // No target is set, so the tween acts on its own object, and that is the name the log has to
    // show.
    t->play();
    EXPECT_TRUE(capture.contains("engine: error: Tween.tween: \"Bare\" has no image or text label to fade"));
}

TEST_F(TweenTest, SceneDataNamesPropertyEasingAndLoopTypeAndRefusesUnknownNames) {
    engine::SceneLoader loader(world, TWEEN_FIXTURES);
    ASSERT_TRUE(loader.loadFileNow(std::string(TWEEN_FIXTURES) + "/scenes/tween.json", "Tween"));
    engine::Object* coin = world.findByName("Coin");
    auto* t = coin->getComponent<engine::Tween>();
    EXPECT_EQ(t->property, engine::TweenProperty::LocalScale);
    EXPECT_EQ(t->easing, engine::Easing::OutQuad);
    EXPECT_EQ(t->loopType, engine::LoopType::Yoyo);
    // Nothing here calls play(); loading the scene is enough to start the tween.
    EXPECT_TRUE(t->isPlaying()); // playOnAwake
    EXPECT_EQ(coin->transform().localScale(), Vec3(1, 1, 1));
    for (int i = 0; i < 4; ++i) world.frame();
    EXPECT_EQ(coin->transform().localScale(), Vec3(2, 2, 2));

    std::string error;
    EXPECT_FALSE(engine::SceneLoader::validateFile(
        TWEEN_FIXTURES, std::string(TWEEN_FIXTURES) + "/scenes/bad_easing.json", error));
    // The message is matched in two pieces, its beginning and the offending name, so the list of
    // easings in between may grow without breaking the test.
    EXPECT_NE(error.find("expected an easing (linear, inSine, "), std::string::npos) << error;
    EXPECT_NE(error.find("found \"bouncy\""), std::string::npos) << error;
}

} // namespace
