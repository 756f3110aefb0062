// tests/game/profile/SoundManagerTests.cpp — the audio service's switches, clip lookup and music rules.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Statics.hpp"
#include "engine/core/World.hpp"
#include "engine/prefs/PrefStore.hpp"
#include "engine/prefs/Prefs.hpp"
#include "game/GameTypes.hpp"
#include "game/profile/KeepAliveOnLoad.hpp"
#include "game/profile/SoundManager.hpp"

namespace {

// Each test drives a SoundManager in a bare world, with a temporary preference store for the
// switches and an audio system that records what was played. makeService builds the service object
// and runs one frame, after which its sources are ready to use. The tests then compare the
// recorded clip names, in order, with what the switches and the clip list should let through. The
// last test covers KeepAliveOnLoad instead and needs no service.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        village::registerGameTypes();
        engine::Statics::resetAll();
        char pattern[] = "/tmp/sound-test-XXXXXX";
        dir_ = mkdtemp(pattern);
        store_ = engine::PrefStore::open(dir_);
        engine::Prefs::install(store_.get());
        audio_ = std::make_unique<engine::AudioSystem>(VILLAGE_SOURCE_ASSETS, true);
        audio_->attach(world_);
    }
    void TearDown() override {
        // The world is a plain member and outlives this function, so its objects are dropped by
        // hand while the audio system and the store still exist.
        world_.dropAll();
        audio_.reset();
        engine::Prefs::install(nullptr);
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    // The service object as the scenes place it: SoundManager with its two sources.
    SoundManager* makeService() {
        engine::Object* o = world_.createObject("SoundManager");
        auto* sm = o->addComponent<SoundManager>();
        sm->_Clip_Btnclick.name = "Click";
        sm->backBtnClickClip.name = "BackClick";
        // The effects and music that are looked up by name; the two click clips above are separate
        // fields and not in this list.
        sm->audioClips = {{"Coin"}, {"MS"}};
        o->addComponent<engine::AudioSource>();
        o->addComponent<engine::AudioSource>()->loop = true;
        // Without this frame the source pointers that the tests read straight after this call
        // would not be set.
        world_.frame(); // the first frame takes the two sources
        return sm;
    }
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (auto& p : audio_->plays()) out.push_back(p.clip);
        return out;
    }
    engine::World world_;
    std::string dir_;
    std::unique_ptr<engine::PrefStore> store_;
    std::unique_ptr<engine::AudioSystem> audio_;
};

using Clips = std::vector<std::string>;

TEST_F(SoundTest, AFreshStorePlaysClicksEffectsAndMusic) {
    SoundManager* sm = makeService();
    sm->PlayBtnClickSound();
    sm->PlaySound("Coin");
    sm->PlayBGMusic("MS");
    EXPECT_EQ(played(), (Clips{"Click", "Coin", "MS"}));
    EXPECT_TRUE(sm->_audioSourceMusic->isPlaying());
}

TEST_F(SoundTest, ASoundSwitchOtherThanOneSilencesClicksAndEffectsButNotMusic) {
    for (int value : {0, 2, -1}) {
        // The music of the previous pass is still on record, and without this the second pass
        // would see "MS" twice.
        audio_->clearPlays();
        store_->setInt("isSoundON", value);
        SoundManager* sm = makeService();
        sm->PlayBtnClickSound();
        sm->PlayBackBtnClickSound();
        sm->PlaySound("Coin");
        sm->PlayBGMusic("MS");
        EXPECT_EQ(played(), (Clips{"MS"})) << "isSoundON " << value;
        // Each pass makes its own service, so the old one goes before the next is created.
        world_.dropAll();
    }
}

TEST_F(SoundTest, MusicOffSetsTheClipAndVolumeWithoutPlaying) {
    store_->setInt("isMusicON", 0);
    SoundManager* sm = makeService();
    // Starting from silence shows that the 1.0 below is set by PlayBGMusic, even with music
    // switched off.
    sm->_audioSourceMusic->volume = 0.0f;
    sm->PlayBGMusic("MS");
    EXPECT_EQ(sm->_audioSourceMusic->clip.name, "MS");
    EXPECT_FLOAT_EQ(sm->_audioSourceMusic->volume, 1.0f);
    EXPECT_FALSE(sm->_audioSourceMusic->isPlaying());
    EXPECT_TRUE(played().empty());
}

TEST_F(SoundTest, ClipNamesMatchExactlyAndAMissSilencesTheEffect) {
    SoundManager* sm = makeService();
    sm->PlaySound("Coin");
    EXPECT_TRUE(sm->_audioSourceSFX->isPlaying());
    // Differs only in case, so it is a miss: nothing new is recorded, and the source loses the
    // "Coin" clip it was still playing.
    sm->PlaySound("coin");
    EXPECT_EQ(played(), (Clips{"Coin"}));
    EXPECT_FALSE(sm->_audioSourceSFX->hasClip());
    EXPECT_FALSE(sm->_audioSourceSFX->isPlaying());
}

TEST_F(SoundTest, AnUnknownMusicNameKeepsTheClipAndRestartsIt) {
    SoundManager* sm = makeService();
    sm->PlayBGMusic("MS");
    // Unlike an effect, a music miss leaves the old clip in place and plays it again, hence two
    // "MS" entries.
    sm->PlayBGMusic("Nope");
    EXPECT_EQ(sm->_audioSourceMusic->clip.name, "MS");
    EXPECT_EQ(played(), (Clips{"MS", "MS"}));
    sm->StopBgMusic();
    EXPECT_FALSE(sm->_audioSourceMusic->isPlaying());
    // Stopping also takes the volume down to 0; PlayBGMusic brings it back to 1.
    EXPECT_FLOAT_EQ(sm->_audioSourceMusic->volume, 0.0f);
}

TEST_F(SoundTest, ThePlaceholderBeforeAnyServicePlaysNothing) {
    // Instance() gives a usable object even when no service exists, so callers need no null check;
    // the real service takes its place once made.
    SoundManager* placeholder = SoundManager::Instance();
    placeholder->PlayBtnClickSound();
    placeholder->PlaySound("Coin");
    placeholder->PlayBGMusic("MS");
    EXPECT_TRUE(played().empty());
    SoundManager* sm = makeService();
    EXPECT_EQ(SoundManager::Instance(), sm);
}

TEST_F(SoundTest, SwitchesAreStoredWithoutAFlush) {
    SoundManager* sm = makeService();
    sm->setSoundValue(0);
    sm->setMusicValue(0);
    EXPECT_FALSE(sm->isSoundON());
    EXPECT_FALSE(sm->isMusicON());
    // The getters already see the new values although the store has not written them to its file.
    EXPECT_TRUE(store_->hasPendingChanges());
}

TEST_F(SoundTest, ASecondKeepAliveObjectIsDestroyedAtOnceAndTheFirstStays) {
    engine::LogCapture log;
    engine::Object* first = world_.createObject("Services");
    first->addComponent<KeepAliveOnLoad>();
    engine::Object* second = world_.createObject("Services (2)");
    second->addComponent<KeepAliveOnLoad>();
    // The raw pointer to the second object dangles after the frame; a Ref turns false when its
    // object is destroyed, so it can still be tested.
    engine::Ref<engine::Object> a = first, b = second;
    world_.frame();
    EXPECT_TRUE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(log.has("Dont destroy : Services"));
    // The duplicate logs its line too, before it goes.
    EXPECT_TRUE(log.has("Dont destroy : Services (2)"));
    world_.unloadScene();
    EXPECT_TRUE(a);
}

} // namespace
