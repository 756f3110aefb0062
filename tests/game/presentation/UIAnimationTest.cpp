// tests/game/presentation/UIAnimationTest.cpp — the shine: its fourteen offsets in single precision, its
// timing, and how the button's pressable state gates it, on a scene loaded from data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/SceneLoader.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/UiTypes.hpp"
#include "game/presentation/PresentationTypes.hpp"
#include "game/presentation/UIAnimation.hpp"

namespace {

// 0.7f less 0.1f, again and again, in single precision (0.599999964, 0.49999997, ..., -1.49e-08, ...,
// -0.700000048): the last one is the first below -0.7f.
const std::vector<float> kSweep = {
    0x1.333332p-1f,  0x1.fffffep-2f, 0x1.999998p-2f,  0x1.333332p-2f,  0x1.999998p-3f,
    0x1.999996p-4f,  -0x1p-26f,      -0x1.99999ep-4f, -0x1.99999cp-3f, -0x1.333334p-2f,
    -0x1.99999ap-2f, -0x1p-1f,       -0x1.333334p-1f, -0x1.666668p-1f,
};

class ShineTest : public ::testing::Test {
protected:
    ShineTest() {
        engine::registerUiTypes();
        registerPresentationTypes();
        engine::Materials::library().define("shine", engine::Material{});
        material = engine::Materials::get(engine::MaterialAsset{"shine"});
    }
    void load(const std::string& file) {
        ASSERT_TRUE(loader.loadFileNow(std::string(PRESENTATION_FIXTURES) + "/scenes/" + file, "Shine"));
        shine = world.findByName("Shine")->getComponent<UIAnimation>();
        effect = world.findByName("Effect");
        button = world.findByName("Play")->getComponent<engine::Button>();
        material->textureOffset = {5.0f, 5.0f}; // a value the sweep never writes
    }
    // Frames run, and every offset written (read each frame), with the frame it showed in.
    struct Write {
        int frame;
        float x;
    };
    std::vector<Write> watch(int n) {
        std::vector<Write> out;
        engine::Vec2 last = material->textureOffset;
        for (int i = 1; i <= n; ++i) {
            world.frame();
            ++frame_;
            if (!(material->textureOffset == last)) {
                out.push_back({frame_, material->textureOffset.x});
                EXPECT_EQ(material->textureOffset.y, 0.0f);
            }
            last = material->textureOffset;
        }
        return out;
    }
    static std::vector<float> xs(const std::vector<Write>& w) {
        std::vector<float> out;
        for (const Write& x : w) out.push_back(x.x);
        return out;
    }

    engine::LogCapture capture;
    engine::World world; // 1/60 s frames
    engine::SceneLoader loader{world, PRESENTATION_FIXTURES};
    std::shared_ptr<engine::Material> material;
    UIAnimation* shine = nullptr;
    engine::Object* effect = nullptr;
    engine::Button* button = nullptr;
    int frame_ = 0;
};

TEST_F(ShineTest, ASweepWritesFourteenOffsetsEveryThreeFramesThenWaitsTheDelay) {
    load("shine.json");
    // The first frame begins the loop: 14 steps of 0.05 s, then 3 s of nothing.
    std::vector<Write> w = watch(1 + 42);
    ASSERT_EQ(xs(w), kSweep);
    for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i].frame, 1 + 3 * static_cast<int>(i + 1));
    EXPECT_LT(kSweep.back(), -0.7f);
    EXPECT_GE(kSweep[12], -0.7f);
    EXPECT_EQ(shine->offsetPlus, kSweep.back());
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_TRUE(watch(180).empty());
    // The next cycle begins 3.7 s after the first: its first write at frame 1 + 222 + 3.
    std::vector<Write> next = watch(3);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].frame, 1 + 222 + 3);
    EXPECT_EQ(next[0].x, kSweep[0]);
}

TEST_F(ShineTest, AButtonThatCannotBePressedHidesTheShineUntilTheNextCycleAfterItCan) {
    load("shine.json");
    button->interactable = false;
    // The first cycle and the start of the second: the timing is kept, nothing is written.
    EXPECT_TRUE(watch(232).empty());
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_FALSE(shine->ButtonDisableCheck);
    button->interactable = true; // mid-way through the second cycle's sweep
    EXPECT_TRUE(watch(200).empty());
    EXPECT_FALSE(effect->activeSelf());
    std::vector<Write> w = watch(60); // the third cycle begins at frame 1 + 444
    EXPECT_TRUE(effect->activeSelf());
    ASSERT_EQ(xs(w), kSweep);
    EXPECT_EQ(w[0].frame, 1 + 444 + 3);

    // A button that is interactable but not live is not pressable either.
    button->object().setActive(false);
    watch(222);
    EXPECT_FALSE(effect->activeSelf());
}

TEST_F(ShineTest, WithOffsetMinusAbove07EveryCycleIsJustTheDelay) {
    load("shine.json");
    shine->offsetMinus = 0.75f;
    button->interactable = false;
    watch(2);
    EXPECT_FALSE(effect->activeSelf());
    button->interactable = true;
    watch(178); // the button is looked at again only when the 3 s are over
    EXPECT_FALSE(effect->activeSelf());
    watch(1);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_TRUE(watch(600).empty());
    EXPECT_EQ(shine->offsetPlus, 0.7f);
}

TEST_F(ShineTest, WithoutAButtonTheShineAlwaysRunsAndTheEffectImageIsLeftAlone) {
    load("shine_no_button.json");
    effect->setActive(false);
    EXPECT_EQ(xs(watch(43)), kSweep);
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_TRUE(shine->ButtonDisableCheck);
}

TEST_F(ShineTest, AMissingMaterialStopsTheLoopWithOneErrorLine) {
    load("shine_no_material.json");
    watch(300);
    EXPECT_EQ(capture.count("engine: error: UIAnimation.shine: material not set"), 1);
}

TEST_F(ShineTest, TheLoopStopsWithItsObjectAndIsNotBegunAgain) {
    load("shine.json");
    watch(10);
    shine->object().setActive(false);
    shine->object().setActive(true);
    EXPECT_TRUE(watch(600).empty());
}

} // namespace
