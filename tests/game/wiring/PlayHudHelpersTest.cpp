// tests/game/wiring/PlayHudHelpersTest.cpp — the play screens' helpers: a coin label that follows the
// stored balance (or the gain since it went live), objects switched on a while after a level starts,
// and controls shown only while the object they belong to is live.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/prefs/Prefs.hpp"
#include "engine/ui/TextLabel.hpp"
#include "game/profile/StoredKeys.hpp"
#include "game/wiring/ActivateAfter.hpp"
#include "game/wiring/ActiveWhile.hpp"
#include "game/wiring/CoinBalanceLabel.hpp"
#include "game/wiring/ShownWhileText.hpp"

namespace {

class PlayHudHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/hud-helpers-XXXXXX";
        dir_ = mkdtemp(pattern);
        store_ = engine::PrefStore::open(dir_);
        engine::Prefs::install(store_.get());
        engine::Prefs::setInt(StoredKeys::coins, 100);
    }
    void TearDown() override {
        engine::Prefs::install(nullptr);
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    CoinBalanceLabel* counter(bool gained, bool hideZero = false) {
        engine::Object* o = world.createObject("Counter");
        o->setActive(false);
        auto* label = o->addComponent<engine::TextLabel>();
        auto* helper = o->addComponent<CoinBalanceLabel>();
        helper->label = label;
        helper->gained = gained;
        helper->hideZero = hideZero;
        if (gained) helper->prefix = "+";
        o->setActive(true);
        return helper;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame();
    }

    std::string dir_;
    std::unique_ptr<engine::PrefStore> store_;
    engine::World world;
};

TEST_F(PlayHudHelpersTest, ACoinLabelFollowsTheBalanceOrTheGainSinceItWasCreated) {
    engine::TextLabel& balance = *counter(false)->label.get();
    engine::TextLabel& gain = *counter(true)->label.get();
    engine::TextLabel& quietGain = *counter(true, true)->label.get();
    EXPECT_EQ(balance.text(), "100") << "written as it goes live, before any frame";
    world.frame();
    EXPECT_EQ(balance.text(), "100");
    EXPECT_EQ(gain.text(), "+0");
    EXPECT_EQ(quietGain.text(), "") << "nothing gained yet";

    engine::Prefs::setInt(StoredKeys::coins, 115); // a pickup, written by the wallet
    world.frame();
    EXPECT_EQ(balance.text(), "115");
    EXPECT_EQ(gain.text(), "+15");
    EXPECT_EQ(quietGain.text(), "+15");

    balance.setText("115 "); // another writer: left alone while the number stays what it was
    world.frame();
    EXPECT_EQ(balance.text(), "115 ");

    engine::Prefs::setInt(StoredKeys::coins, 40); // spent: a gain never reads below zero
    world.frame();
    EXPECT_EQ(balance.text(), "40");
    EXPECT_EQ(gain.text(), "+0");
}

TEST_F(PlayHudHelpersTest, ObjectsAreActivatedAfterTheDelayInGameTimeAndNotAfterLeaving) {
    engine::Object* level = world.createObject("Level");
    level->setActive(false);
    engine::Object* tip = world.createObject("Tip");
    tip->setActive(false);
    auto* helper = level->addComponent<ActivateAfter>();
    helper->targets.push_back(engine::Ref<engine::Object>(tip));
    helper->delay = 0.5f;

    level->setActive(true);
    frames(29);
    EXPECT_FALSE(tip->activeSelf());
    world.setTimeScale(0); // paused: the wait holds
    frames(60);
    EXPECT_FALSE(tip->activeSelf());
    world.setTimeScale(1);
    world.frame(); // thirty steps of 1/60 s
    EXPECT_TRUE(tip->activeSelf());

    tip->setActive(false);
    level->setActive(false);
    level->setActive(true);
    frames(10);
    level->setActive(false); // left before the wait ran out
    frames(60);
    EXPECT_FALSE(tip->activeSelf());
}

TEST_F(PlayHudHelpersTest, ControlsFollowTheirObjectWithinTheFrameWhileTheirPanelShows) {
    engine::Object* bike = world.createObject("Bike");
    engine::Object* panel = world.createObject("Panel");
    panel->setActive(false);
    engine::Object* controls = world.createObject("Controls", panel);
    auto* helper = panel->addComponent<ActiveWhile>();
    helper->target = controls;
    helper->source = bike;
    bike->setActive(false);
    panel->setActive(true);
    EXPECT_FALSE(controls->activeSelf()) << "set as the panel appears";

    struct Switcher : engine::Component { // the game's switch, in an every-frame call
        engine::Object* bike = nullptr;
        bool on = false;
        void onUpdate() override { bike->setActive(on); }
    };
    auto* game = world.createObject("Game")->addComponent<Switcher>();
    game->bike = bike;
    game->on = true;
    world.frame();
    EXPECT_TRUE(controls->activeSelf()) << "in the frame of the switch";
    game->on = false;
    world.frame();
    EXPECT_FALSE(controls->activeSelf());

    game->on = true;
    panel->setActive(false); // hidden with its panel; the helper rests
    world.frame();
    EXPECT_FALSE(controls->activeInHierarchy());
    world.destroy(&game->object());
    world.destroy(bike);
    world.frame();
    panel->setActive(true);
    EXPECT_FALSE(controls->activeSelf()) << "a source gone counts as not live";
}

// A subtitle is written and faded by its timeline through the label alone: its plate comes with the first
// visible letter and goes between lines, in the frame the label changes.
TEST_F(PlayHudHelpersTest, ABackingIsShownExactlyWhileItsLabelShowsText) {
    engine::Object* canvas = world.createObject("Canvas");
    engine::Object* plate = world.createObject("Plate", canvas);
    plate->setActive(false);
    auto* label = world.createObject("Subtitle", canvas)->addComponent<engine::TextLabel>();
    label->color.a = 0.0f;

    struct Writer : engine::Component { // the timeline's mixer, in an every-frame call
        engine::TextLabel* label = nullptr;
        std::string text;
        float alpha = 0.0f;
        void onUpdate() override {
            label->setText(text);
            label->color.a = alpha;
        }
    };
    auto* timeline = world.createObject("Timeline")->addComponent<Writer>();
    timeline->label = label;
    auto* helper = canvas->addComponent<ShownWhileText>();
    helper->label = label;
    helper->backing = plate;

    struct Case {
        const char* text;
        float alpha;
        bool shown;
    };
    const Case cases[] = {
        {"", 0.0f, false},                         // between lines
        {"No truck to chase today.", 0.0f, false}, // written, not yet faded in
        {"No truck to chase today.", 0.2f, true},  // fading in: the letters show
        {"No truck to chase today.", 1.0f, true},
        {"", 1.0f, false}, // cleared at full colour
    };
    for (const Case& c : cases) {
        timeline->text = c.text;
        timeline->alpha = c.alpha;
        world.frame();
        EXPECT_EQ(plate->activeSelf(), c.shown) << "\"" << c.text << "\" at alpha " << c.alpha;
    }

    timeline->alpha = 1.0f;
    timeline->text = "Catch it!";
    world.frame();
    label->object().setActive(false);
    world.frame();
    EXPECT_FALSE(plate->activeSelf()) << "a hidden label shows nothing";
}

} // namespace
