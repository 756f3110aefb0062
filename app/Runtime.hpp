// app/Runtime.hpp — one process of the game: the services that live for the process and the current run.
#pragma once
#include "engine/math/Vec2.hpp"
#include "engine/platform/PlatformEvent.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioDeviceOpening;
class AudioSystem;
class Input;
class NavSystem;
class PhysicsSystem;
class Services;
class PrefLock;
class PrefStore;
class SceneLoader;
class UiSystem;
class World;
} // namespace engine

namespace village {

class Recorder;

// A run starts at the first scene with the stored values; restart() ends it as a kill would (no
// callbacks, unflushed writes lost) and starts a new one with every static, the time scale, the audio
// pause and the random seed back at their start. shutdown() is the clean end: callbacks run and the
// store is flushed.
class Runtime {
public:
    struct Config {
        std::string assets;    // the asset root
        std::string prefsPath; // the store file or its directory; empty: the user's data directory
        bool headless = true;
        uint64_t seed = 1;
        double step = 1.0 / 60.0;
        bool scenario = false; // the services start as a scenario expects them
        std::string shotsDir; // where a scenario's relative screenshot names go; empty: the working directory
        // The run is recorded (--record): every frame, a window's too, takes the fixed step, so that
        // a headless replay sees the same frames; the attract mode stays off.
        bool recording = false;
    };

    // Where buttons take touches, at the least (reference pixels): 9 mm on a 6.5-inch phone of
    // 2400 x 1080 pixels (405 to the inch), where a reference pixel is one window pixel on both axes.
    // Buttons drawn smaller take near misses (UiSystem::setMinimumTouchSize).
    static constexpr engine::Vec2 minimumTouchSize{144.0f, 144.0f};

    explicit Runtime(Config config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Registers every component, timeline and engine type the scene data may name (boot does it; a
    // tool that reads the assets without a run calls it first).
    static void registerTypes();
    // Registers every type, takes the store for this process, opens it, starts the first run. False
    // (with error lines) when the assets have no scene index or the first scene cannot load, or when
    // another running game owns the store (storeInUse()).
    bool boot();
    // The last boot() found the store owned by another running game: nothing was started.
    bool storeInUse() const { return storeInUse_; }
    // Windowed: starts opening the sound device now, on a worker thread, for the audio system that
    // boot() makes to take once it is open (see engine::AudioDeviceOpening for what the main thread
    // may do meanwhile, engine::PendingAudioDevice for the sound asked for until then). The window
    // calls it once its video is up: the first frames are drawn while a sound driver opens.
    void openAudioAhead();
    // That opening has not been taken yet: the window reads no events meanwhile (see
    // engine::AudioDeviceOpening), and the game plays on without sound until it is.
    bool soundOpening() const;
    void frame();                 // one frame of the fixed step
    void frame(double realDelta); // one frame of that real time (windowed); the fixed step when recording
    void restart();
    void shutdown();
    // The seed of the random integers and the ad network's fill rolls, for this run (call it before
    // the run's first frame) and every later one, as Config::seed would have set it.
    void setSeed(uint64_t seed);

    // The application went out of sight (PlatformEventKind::background: the window hidden or minimised,
    // the app sent to the background) or came back (foreground). The window loop passes these on
    // between frames; tests feed them the same way. Going out of sight: held input is let go, a game
    // in play pauses as its pause button would (and play that resumes or begins while out of sight is
    // paused after its frame), every sound is held, and the store is flushed, since a phone or a
    // browser may end a hidden process without a word. Coming back: sound resumes where the game's
    // own audio pause lets it; a paused game stays paused for the player to resume. A repeat of the
    // current state does nothing, and any other kind is ignored.
    void lifecycle(engine::PlatformEventKind kind);
    bool inBackground() const { return inBackground_; }

    engine::World& world() { return *world_; }
    engine::Input& input() { return *input_; }
    engine::UiSystem& ui() { return *ui_; }
    engine::SceneLoader& loader() { return *loader_; }
    engine::PrefStore& prefs() { return *prefs_; }
    engine::AudioSystem& audio() { return *audio_; }
    const Config& config() const { return config_; }
    bool running() const { return world_ != nullptr; }
    bool quitRequested() const; // the game asked to quit
    engine::Services& services() { return *services_; }

    // Called after each run's world and systems exist, before its first frame (at boot and after every
    // restart): where the window's renderer and other per-run hooks attach.
    void onRunStart(std::function<void()> hook) { runStartHooks_.push_back(std::move(hook)); }
    // Called before a run's world goes away (a restart or the end).
    void onRunEnd(std::function<void()> hook) { runEndHooks_.push_back(std::move(hook)); }
    // Saves the current frame as a PNG; false with the reason when there is no renderer (headless).
    void setScreenshotter(std::function<bool(const std::string& file, std::string& error)> shooter) {
        screenshotter_ = std::move(shooter);
    }
    bool screenshot(const std::string& file, std::string& error);
    // The recorder of this process's runs (--record), which a scenario's test aids are copied to; null
    // when nothing records.
    void setRecorder(Recorder* recorder) { recorder_ = recorder; }
    Recorder* recorder() const { return recorder_; }

private:
    void startRun();
    void dropRun();           // without callbacks
    void pauseInBackground(); // presses the pause of a game in play, and records that it did

    Config config_;
    std::string prefsFile_;
    // Taken at the first boot and kept until this Runtime goes: across restart() and a shutdown() and
    // boot() again (the attract mode), no other game may take the store in between.
    std::unique_ptr<engine::PrefLock> prefsLock_;
    bool storeInUse_ = false;
    bool storeUnlockable_ = false; // no lock file could be made there: the store runs unlocked
    std::unique_ptr<engine::AudioDeviceOpening> audioOpening_; // until boot() takes it
    std::unique_ptr<engine::AudioSystem> audio_;
    std::unique_ptr<engine::PrefStore> prefs_;
    std::unique_ptr<engine::Services> services_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::Input> input_;
    std::unique_ptr<engine::UiSystem> ui_;
    std::unique_ptr<engine::PhysicsSystem> physics_;
    std::unique_ptr<engine::NavSystem> nav_;
    std::unique_ptr<engine::SceneLoader> loader_;
    std::vector<std::function<void()>> runStartHooks_;
    std::vector<std::function<void()>> runEndHooks_;
    std::function<bool(const std::string&, std::string&)> screenshotter_;
    bool inBackground_ = false;
    Recorder* recorder_ = nullptr;
};

} // namespace village
