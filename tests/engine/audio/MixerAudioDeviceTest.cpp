// tests/engine/audio/MixerAudioDeviceTest.cpp — the mixer on SDL's dummy driver, and the one-line fallbacks.
#include "engine/audio/MixerAudioDevice.hpp"
#include "engine/audio/AudioDeviceOpening.hpp"
#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/SilentAudioDevice.hpp"
#include "engine/core/Log.hpp"
#include "tests/engine/audio/WavBytes.hpp"
#include "tests/engine/platform/Scratch.hpp"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

using platform_test::ScopedEnv;

// Builds a library over two clips, a short one and one of 30 s. Devices are locals of the test
// bodies, so they are destroyed before the library they were created with.
class MixerAudioDeviceTest : public ::testing::Test {
protected:
    MixerAudioDeviceTest() {
        assets.write("Coin.wav", test::wavSeconds(0.35));
        assets.write("Long.wav", test::wavFile({1, 2, 44100, 16}, 44100 * 30)); // outlasts any test
        library = std::make_unique<AudioLibrary>(assets.root());
    }

    test::AssetFolder assets;
    std::unique_ptr<AudioLibrary> library;
    LogCapture log;
};

TEST_F(MixerAudioDeviceTest, OpensOnTheDummyDriverAndPlaysWithoutALine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const AudioClip preloaded = library->clip("Long"); // decoded when the device opens
    std::unique_ptr<AudioDevice> device = createAudioDevice(false, *library);
    // createAudioDevice returns the interface; the cast tells which device was chosen, and null
    // means it was not the mixer.
    auto* mixer = dynamic_cast<MixerAudioDevice*>(device.get());
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->driver(), "dummy");

    // Checks of is-playing use the 30 s clip: the dummy driver consumes sound at the real pace, and
    // no test step takes that long.
    const SourceId music = device->createSource();
    const SourceId coin = device->createSource();
    device->play(music, preloaded, 0.5f, true);
    device->play(coin, library->clip("Coin"), 1.0f, false); // decoded on its first play
    EXPECT_TRUE(device->isPlaying(music));
    device->setVolume(music, 0.25f);
    device->update(1.0 / 60.0);

    device->setPaused(true);
    EXPECT_TRUE(device->paused());
    EXPECT_TRUE(device->isPlaying(music)); // held, still playing
    const SourceId late = device->createSource();
    // A play begun under the pause must count as playing at once and still be playing after the
    // resume, just like the source that was paused midway.
    device->play(late, library->clip("Long"), 1.0f, false);
    EXPECT_TRUE(device->isPlaying(late));
    device->setPaused(false);
    EXPECT_TRUE(device->isPlaying(music));
    EXPECT_TRUE(device->isPlaying(late));

    device->stop(music);
    EXPECT_FALSE(device->isPlaying(music));
    device->play(late, AudioClip{}, 1.0f, false); // the empty clip stops the source
    EXPECT_FALSE(device->isPlaying(late));
    // Started again after the stop above, so that destroySource acts on a source that is playing
    // and the check after it uses a dead id.
    device->play(music, library->clip("Long"), 1.0f, true);
    device->destroySource(music);
    EXPECT_FALSE(device->isPlaying(music));
    // The streamed lines()[0] is evaluated only when the check fails, and then there is a first
    // line to print.
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

// The dummy driver mixes at the real pace: both sources start together, so whenever the pitched one has
// read its whole clip the other has read only a quarter of the same clip.
TEST_F(MixerAudioDeviceTest, AClipAtAPitchIsResampledAndEndsThatManyTimesSooner) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<AudioDevice> device = createAudioDevice(false, *library);
    ASSERT_NE(dynamic_cast<MixerAudioDevice*>(device.get()), nullptr);
    const SourceId fast = device->createSource();
    const SourceId plain = device->createSource();
    device->setPitch(fast, 4.0f);
    device->play(fast, library->clip("Coin"), 1.0f, false);
    device->play(plain, library->clip("Coin"), 1.0f, false);
    for (int i = 0; i < 600 && device->isPlaying(fast); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        device->update(0.005);
    }
    EXPECT_FALSE(device->isPlaying(fast));
    EXPECT_TRUE(device->isPlaying(plain));
}

// The music stream is one: the latest source to start a streamed clip has it, and a source that
// plays something else, stops or goes lets it go. Pausing holds it like any channel.
TEST_F(MixerAudioDeviceTest, AStreamedClipPlaysOnOneSourceAtATime) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const AudioLibrary shipped(VILLAGE_ASSET_ROOT);
    const AudioClip music = shipped.clip("MS");
    ASSERT_TRUE(music.data() && music.data()->streamed);
    std::unique_ptr<AudioDevice> device = createAudioDevice(false, shipped);
    ASSERT_NE(dynamic_cast<MixerAudioDevice*>(device.get()), nullptr);
    const SourceId first = device->createSource();
    const SourceId second = device->createSource();

    device->play(first, music, 0.5f, true);
    EXPECT_TRUE(device->isPlaying(first));
    EXPECT_FALSE(device->isPlaying(second));
    device->setPaused(true);
    device->play(second, music, 0.5f, true); // started during the pause: held, but playing
    EXPECT_TRUE(device->isPlaying(second));
    EXPECT_FALSE(device->isPlaying(first)); // the stream went to the later source
    device->setPaused(false);
    EXPECT_TRUE(device->isPlaying(second));

    device->play(second, library->clip("Long"), 0.5f, false); // a WAV clip on the same source
    EXPECT_TRUE(device->isPlaying(second));
    device->stop(second);
    EXPECT_FALSE(device->isPlaying(second));
    device->play(first, music, 0.5f, false);
    EXPECT_TRUE(device->isPlaying(first));
    device->destroySource(first);
    EXPECT_FALSE(device->isPlaying(first));
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

TEST_F(MixerAudioDeviceTest, GrowsItsChannelsWithTheSources) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<AudioDevice> device = createAudioDevice(false, *library);
    ASSERT_NE(dynamic_cast<MixerAudioDevice*>(device.get()), nullptr);
    std::vector<SourceId> sources;
    // All forty sources loop a 30 s clip and are checked after the last one has started, so a
    // channel lost at any step of the growth shows up.
    for (int i = 0; i < 40; ++i) {
        sources.push_back(device->createSource());
        device->play(sources.back(), library->clip("Long"), 0.1f, true);
    }
    for (const SourceId& s : sources) EXPECT_TRUE(device->isPlaying(s)); // none was cut by the growth
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MixerAudioDeviceTest, OnlyOneMixerDeviceIsOpenAtATime) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::unique_ptr<AudioDevice> first = createAudioDevice(false, *library);
    ASSERT_NE(dynamic_cast<MixerAudioDevice*>(first.get()), nullptr);
    // The first device is still alive, so this open cannot have the mixer and gets the silent
    // device with a warning.
    std::unique_ptr<AudioDevice> second = createAudioDevice(false, *library);
    EXPECT_NE(dynamic_cast<SilentAudioDevice*>(second.get()), nullptr);
    EXPECT_EQ(log.count("engine: warning: audio: "), 1);
    // Destroying the first device frees the mixer. The second one is still alive, which shows that
    // a silent device does not hold it.
    first.reset();
    std::unique_ptr<AudioDevice> third = createAudioDevice(false, *library);
    EXPECT_NE(dynamic_cast<MixerAudioDevice*>(third.get()), nullptr);
}

TEST_F(MixerAudioDeviceTest, HeadlessRunsGetTheSilentDeviceQuietly) {
    // A driver name that cannot open. If the headless path tried the driver at all, it would leave
    // a warning, as the next test shows.
    ScopedEnv driver("SDL_AUDIODRIVER", "village-no-such-driver");
    std::unique_ptr<AudioDevice> device = createAudioDevice(true, *library);
    EXPECT_NE(dynamic_cast<SilentAudioDevice*>(device.get()), nullptr);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MixerAudioDeviceTest, NoSoundDeviceFallsBackToTheDummyDriverWithOneWarning) {
    ScopedEnv driver("SDL_AUDIODRIVER", "village-no-such-driver");
    std::unique_ptr<AudioDevice> device = createAudioDevice(false, *library);
    auto* mixer = dynamic_cast<MixerAudioDevice*>(device.get());
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->driver(), "dummy");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("engine: warning: audio: ", 0), 0u) << log.lines()[0];
    // The warning must name the driver that failed, not just the one used instead.
    EXPECT_NE(log.lines()[0].find("village-no-such-driver"), std::string::npos) << log.lines()[0];

    const SourceId s = device->createSource(); // and the game goes on
    device->play(s, library->clip("Long"), 1.0f, false);
    EXPECT_TRUE(device->isPlaying(s));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(MixerAudioDeviceTest, WhenTheFallbackDriverFailsTooTheSilentDeviceTakesOverWithOneWarning) {
    ScopedEnv driver("SDL_AUDIODRIVER", "village-no-such-driver");
    // The third argument names the fallback driver. With both names unusable the silent device is
    // what remains, and the two failures must share one warning.
    std::unique_ptr<AudioDevice> device = createAudioDevice(false, *library, "village-no-fallback-either");
    auto* silent = dynamic_cast<SilentAudioDevice*>(device.get());
    ASSERT_NE(silent, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("engine: warning: audio: ", 0), 0u) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("silent"), std::string::npos) << log.lines()[0];

    const SourceId s = device->createSource();
    device->play(s, library->clip("Coin"), 1.0f, false);
    EXPECT_TRUE(device->isPlaying(s));
    // The silent device keeps a record of plays, so the game's call can be seen to have reached
    // it.
    EXPECT_EQ(silent->plays().size(), 1u);

    // The override used for the fallback is not left behind: the next open uses the variable again.
    ScopedEnv dummy("SDL_AUDIODRIVER", "dummy");
    // The inner ScopedEnv is destroyed before the outer one, so the variable goes back to the
    // unusable name first and then to its value from before the test.
    device.reset();
    std::unique_ptr<AudioDevice> next = createAudioDevice(false, *library, "village-no-fallback-either");
    EXPECT_NE(dynamic_cast<MixerAudioDevice*>(next.get()), nullptr);
    // Still the one warning from the first open: the second found its driver at once and had
    // nothing to report.
    EXPECT_EQ(log.lines().size(), 1u);
}

// Runs the same driver and fallback through AudioDeviceOpening and then through createAudioDevice,
// and expects the same kind of device and the same number of warnings from both.
TEST_F(MixerAudioDeviceTest, AnOpeningOnAWorkerGivesWhatTheDirectOpenGivesAndWarnsOnlyWhenTaken) {
    struct Case {
        const char* driver; // SDL_AUDIODRIVER
        const char* fallback;
        const char* expectedDriver; // of the mixer; null: the silent device
        int warnings;
    };
    // The three outcomes in turn: the wanted driver opens, the fallback opens in its place, or
    // neither does and the silent device is left.
    const Case cases[] = {
        {"dummy", "dummy", "dummy", 0},
        {"village-no-such-driver", "dummy", "dummy", 1},
        {"village-no-such-driver", "village-no-fallback-either", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " then " + c.fallback);
        // Declared before the opening and both devices, so it is destroyed after them and the
        // variable holds for the whole iteration.
        ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        log.clear();
        const AudioClip preloaded = library->clip("Long"); // decoded when the device is taken
        AudioDeviceOpening opening(c.fallback);
        EXPECT_TRUE(log.lines().empty()); // the worker writes no line, whatever it meets
        std::unique_ptr<AudioDevice> device = opening.take(*library);
        // The log was empty before take(), so these warnings were written by take() on the calling
        // thread's side of the handover, and not while the worker was opening.
        EXPECT_EQ(log.count("engine: warning: audio: "), c.warnings);
        auto* mixer = dynamic_cast<MixerAudioDevice*>(device.get());
        if (c.expectedDriver) {
            ASSERT_NE(mixer, nullptr);
            EXPECT_EQ(mixer->driver(), c.expectedDriver);
        } else {
            EXPECT_NE(dynamic_cast<SilentAudioDevice*>(device.get()), nullptr);
        }
        // Whichever device came back, a source must start and report that it is playing; in the
        // last row that is the silent device.
        const SourceId s = device->createSource();
        device->play(s, preloaded, 1.0f, false);
        EXPECT_TRUE(device->isPlaying(s));
        device.reset(); // the mixer is one a process: the direct open comes after
        // Drops the warning from take(), so that the next count belongs to the direct open alone.
        log.clear();
        std::unique_ptr<AudioDevice> direct = createAudioDevice(false, *library, c.fallback);
        EXPECT_EQ(log.count("engine: warning: audio: "), c.warnings);
        // Both sides are booleans: the direct open must give a mixer exactly when the row expects
        // a driver.
        EXPECT_EQ(dynamic_cast<MixerAudioDevice*>(direct.get()) != nullptr, c.expectedDriver != nullptr);
    }
}

TEST_F(MixerAudioDeviceTest, AnOpeningNeverTakenClosesItsDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    { AudioDeviceOpening abandoned; }
    // Had the abandoned opening kept its device, this open would get the silent device and a
    // warning, as with two devices at a time.
    std::unique_ptr<AudioDevice> next = createAudioDevice(false, *library);
    EXPECT_NE(dynamic_cast<MixerAudioDevice*>(next.get()), nullptr); // the one-at-a-time mixer was free
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(MixerAudioDeviceTest, DecodesEveryShippedClip) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    const AudioLibrary shipped(VILLAGE_ASSET_ROOT);
    std::unique_ptr<AudioDevice> device = createAudioDevice(false, shipped);
    ASSERT_NE(dynamic_cast<MixerAudioDevice*>(device.get()), nullptr);
    const SourceId s = device->createSource();
    // Without this check an empty clip folder would let the loop below run zero times and the test
    // pass.
    ASSERT_FALSE(shipped.names().empty());
    // A clip first loaded after the device opened is decoded on its first play, so playing each
    // one in turn reaches every clip. One source is enough, since a new play replaces the last,
    // and volume 0 keeps it inaudible.
    for (const std::string& name : shipped.names()) device->play(s, shipped.clip(name), 0.0f, false);
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
}

// With no sound card, the system's sound library wrote its own lines straight to standard error while
// the device was tried, past the log and a player's quiet console. They reach the log instead, as
// engine lines, and standard error sees none. (On a machine whose ALSA opens, or that has none, there
// are no such lines and the rule holds trivially.)
TEST_F(MixerAudioDeviceTest, TheSoundLibrarysOwnLinesGoToTheLogNotToStandardError) {
    const std::string console = (assets.root() / "stderr").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(fd, 2);
        ::setenv("SDL_AUDIODRIVER", "alsa", 1);
        LogCapture lines;
        std::unique_ptr<AudioDevice> device = createAudioDevice(false, *library, "dummy");
        for (const std::string& line : lines.lines())
            if (line.find("ALSA lib ") != std::string::npos && !line.starts_with("engine: audio: ALSA lib "))
                ::_exit(1);
        ::_exit(device ? 0 : 2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "a library line not written as the engine's";
    std::ifstream in(console);
    for (std::string line; std::getline(in, line);) EXPECT_FALSE(line.starts_with("ALSA lib ")) << line;
}

} // namespace
} // namespace engine
