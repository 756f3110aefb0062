// tests/engine/audio/PendingAudioDeviceTest.cpp — the game starts while its sound device opens, and the
// opened device takes over what was asked of it meanwhile.
#include "engine/audio/PendingAudioDevice.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/SilentAudioDevice.hpp"
#include "tests/engine/audio/WavBytes.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace engine {
namespace {

constexpr double frame = 1.0 / 60.0;

// An opening that finishes when the test says so (or, should it never, after a time no start may wait).
class SlowOpening {
public:
    std::unique_ptr<AudioDeviceOpening> make() {
        return std::make_unique<AudioDeviceOpening>([f = opened_.get_future().share()] {
            f.wait_for(std::chrono::seconds(5));
            return std::unique_ptr<AudioDevice>(std::make_unique<SilentAudioDevice>());
        });
    }
    void finish() { opened_.set_value(); }

private:
    std::promise<void> opened_;
};

class PendingAudioDeviceTest : public ::testing::Test {
protected:
    PendingAudioDeviceTest() {
        assets.write("Loop.wav", test::wavSeconds(0.5));
        assets.write("Long.wav", test::wavSeconds(2.0));
        assets.write("Blip.wav", test::wavSeconds(0.05));
        library = std::make_unique<AudioLibrary>(assets.root());
    }

    // Audio steps until the opened device has taken over (the worker needs a moment after finish()).
    void runUntilOpened(PendingAudioDevice& device) {
        for (int i = 0; i < 500 && device.opening(); ++i) {
            device.update(frame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(device.opening());
    }

    test::AssetFolder assets;
    std::unique_ptr<AudioLibrary> library;
    SlowOpening slow;
};

TEST_F(PendingAudioDeviceTest, TheStartDoesNotWaitForTheSoundDeviceToOpen) {
    const auto began = std::chrono::steady_clock::now();
    AudioSystem audio(assets.root(), slow.make());
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1))
        << "the system was made without waiting for the device";
    EXPECT_TRUE(audio.deviceOpening());
    // The game plays on meanwhile: sources work and keep time.
    const SourceId blip = audio.device().createSource();
    audio.device().play(blip, library->clip("Blip"), 1.0f, false);
    EXPECT_TRUE(audio.device().isPlaying(blip));
    for (int i = 0; i < 6; ++i) audio.device().update(frame);
    EXPECT_FALSE(audio.device().isPlaying(blip)) << "a 50 ms clip has played out after 100 ms";
    EXPECT_TRUE(audio.deviceOpening());
    slow.finish();
}

// What each source was doing when the opened device took over, and what it does on that device.
struct Handover {
    const char* name;
    const char* clip;
    bool loop;
    int framesBefore; // audio steps between the play and the handover
    bool stopped;     // stopped before the handover
    bool heard;       // started on the opened device
};

const Handover handovers[] = {
    {"a looping clip goes on", "Loop", true, 60, false, true},
    {"a clip still playing is started", "Long", false, 30, false, true},
    {"a clip that played out is not heard late", "Blip", false, 30, false, false},
    {"a stopped clip stays stopped", "Long", false, 3, true, false},
};

TEST_F(PendingAudioDeviceTest, TheOpenedDeviceTakesOverWhatWasPlaying) {
    for (const Handover& c : handovers) {
        SCOPED_TRACE(c.name);
        SlowOpening opening;
        PendingAudioDevice device(opening.make(), *library);
        const SourceId quiet = device.createSource(); // never played: its settings carry over
        device.setVolume(quiet, 0.2f);
        const SourceId s = device.createSource();
        device.setPitch(s, 1.5f);
        device.play(s, library->clip(c.clip), 0.7f, c.loop);
        for (int i = 0; i < c.framesBefore; ++i) device.update(frame);
        if (c.stopped) device.stop(s);
        opening.finish();
        runUntilOpened(device);

        auto* opened = dynamic_cast<SilentAudioDevice*>(device.opened());
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(device.isPlaying(s), c.heard) << "the id made before the handover still names its source";
        ASSERT_EQ(opened->plays().size(), c.heard ? 1u : 0u);
        if (c.heard) {
            const AudioPlayRecord& p = opened->plays()[0];
            EXPECT_EQ(p.clip, c.clip);
            EXPECT_FLOAT_EQ(p.volume, 0.7f);
            EXPECT_FLOAT_EQ(p.pitch, 1.5f);
            EXPECT_EQ(p.loop, c.loop);
        }
        device.play(quiet, library->clip("Blip"), 1.0f, false);
        EXPECT_TRUE(device.isPlaying(quiet)) << "sources made before the handover play on the opened device";
        device.destroySource(s);
        EXPECT_FALSE(device.isPlaying(s));
    }
}

TEST_F(PendingAudioDeviceTest, TheGlobalPauseHoldsAcrossTheHandover) {
    PendingAudioDevice device(slow.make(), *library);
    const SourceId music = device.createSource();
    device.setPaused(true);
    device.play(music, library->clip("Loop"), 1.0f, true);
    slow.finish();
    runUntilOpened(device);
    EXPECT_TRUE(device.paused());
    EXPECT_TRUE(device.opened()->paused());
    EXPECT_TRUE(device.isPlaying(music)) << "held, still counts as playing";
    device.setPaused(false);
    EXPECT_FALSE(device.opened()->paused());
}

} // namespace
} // namespace engine
