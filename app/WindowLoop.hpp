// app/WindowLoop.hpp — the game in a window: window and renderer, each run drawn, events to input, pacing,
// screenshots.
#pragma once
#include "app/FrameStats.hpp"
#include "engine/platform/FramePacer.hpp"

#include "engine/platform/PlatformEvent.hpp"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class FrameRenderer;
class QualityProbe;
class Renderer;
class SceneGraphics;
class Window;
} // namespace engine

namespace village {

class Runtime;

// Open it before Runtime::boot: it hooks itself into every run's start and end (each run's world gets
// its SceneGraphics, the frame renderer's render step and a present step at the end of the frame) and
// gives the runtime its screenshotter. A frame is drawn in the world's render step; at the end of the
// frame it is presented, the platform's events are read, and the pacer waits out the frame interval.
//
// When the window is closed, free play ends (the caller then shuts the runtime down, which flushes
// the store); a scenario that is being watched goes on to its end without drawing or pacing, so its
// result still comes out and the run still ends cleanly.
class WindowLoop {
public:
    // The window (`width` x `height`, resizable, or desktop-sized with `fullscreen`) on the display;
    // with no display, one line says so and the same runs on an offscreen window. Null, with error
    // lines, when no window or no renderer can be made.
    static std::unique_ptr<WindowLoop> open(Runtime& runtime, bool fullscreen, int width = 1280,
                                            int height = 720);
    ~WindowLoop(); // shuts the runtime down first: its run hooks point here
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Free play at the display rate (vsync, else paced at 60 fps), real frame deltas capped at
    // maxDelta, mouse, touch and keys going to the run's input, until the window closes, the game asks
    // to quit or `frames` frames ran (frames < 0: no limit). With a `screenshot` file, the frame at
    // which `after` seconds of the run's unscaled time have passed is saved, and play stops there.
    // Returns the exit status.
    //
    // Hiding or minimising the window (or the system sending the game to the background) and showing it
    // again reach the runtime between frames, in order (Runtime::lifecycle: a game in play pauses,
    // sound is held, the store is flushed); time out of sight does not count towards the attract mode.
    // Losing the keyboard focus alone only lets go of held keys and touches.
    //
    // The attract mode: after attractDelay seconds with no input event while the main menu shows (and
    // no frame limit or screenshot was asked for), the demo tour plays. The player's run ends cleanly
    // first (its store flushed and closed); the tour runs in a runtime of its own on an empty store in
    // a temporary directory, removed afterwards, so that nothing it does reaches the player's
    // progress; then the player's runtime boots again on its own store, at the splash screen. A
    // press, a touch or a key ends the tour early: the scenario runner cannot stop between commands,
    // so the rest of it runs unseen at full speed (a second or two), and free play starts again.
    int play(long frames, const std::string& screenshot, double after);

    // play() in steps, for a loop that someone else drives (a browser calls one frame per display
    // frame and must not be blocked): beginPlay takes play()'s arguments, each playFrame runs one
    // frame and returns false once play is over, and playStatus is then play()'s result. play() is
    // beginPlay and playFrame until it returns false.
    void beginPlay(long frames, const std::string& screenshot, double after);
    bool playFrame();
    int playStatus() const { return playStatus_; }

    // Runs a scenario file: the runner drives the frames (at the fixed step); each is drawn and
    // presented, paced at the step so that a person can watch. Platform input is not read: the
    // scenario is the only player. The scenario's exit status.
    int playScenario(const std::string& file);

    // The quality tier asked for on the command line (a tier's name, "auto", or empty for the
    // settings' "quality"), settled when the first run starts: a tier's name is drawn at from then on;
    // "auto" measures the tiers behind the splash screen in free play (see QualityProbe) and draws
    // at the default tier in every other run (a scenario's, a screenshot's, a frame-limited or
    // recorded one), so that their pictures do not depend on the machine.
    void requestQuality(const std::string& name) { requestedQuality_ = name; }

    // Measures every presented frame from now on (see FrameStats) and writes the summary to `file`
    // when the loop closes.
    void recordFrameStats(const std::string& file);

    // Draws the current frame again and saves it as a PNG (between frames the presented image cannot
    // be read back).
    bool screenshot(const std::string& file, std::string& error);

    static constexpr double maxDelta = 0.1;      // seconds: a stall counts as one long frame, no longer
    static constexpr double attractDelay = 60.0; // seconds of no input on the main menu

private:
    explicit WindowLoop(Runtime& runtime);
    void hook(Runtime& runtime); // this loop draws every run of that runtime and takes its screenshots
    void attract();
    void startRun();
    void endRun();
    void present();
    void readEvents();
    void passLifecycle(); // the lifecycle events read since the last call, to the runtime
    void settleQuality(); // the look's tier, at the first run's start
    void probeQuality();  // one probe frame while the automatic choice is measured

    Runtime* runtime_; // the player's, or the attract mode's while the tour plays
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::FrameRenderer> frame_;
    std::unique_ptr<engine::SceneGraphics> scene_; // the current run's
    engine::FramePacer pacer_;
    int presentHook_ = 0;
    bool watchingScenario_ = false;
    bool closed_ = false;
    bool attracting_ = false;     // the demo tour plays
    bool attractStopped_ = false; // ...and was ended by the player: the rest is neither drawn nor paced
    std::vector<engine::PlatformEventKind> lifecycle_; // read during a frame, passed on after it
    double idle_ = 0;                                  // real seconds since the last input event
    double delta_ = 1.0 / 60.0;                        // the next free-play frame's
    double frameBegan_ = 0;  // when the pacer last let a frame start (Clock seconds)
    bool presented_ = false; // a frame has been shown in this window
    long frameLimit_ = -1;   // free play's, as play() was given them
    long framesPlayed_ = 0;
    std::string shot_;
    double shotAfter_ = 0;
    bool mayAttract_ = false;
    int playStatus_ = 0;
    std::string requestedQuality_;
    bool qualitySettled_ = false;
    bool autoQuality_ = false;                    // the tier is to be measured in free play
    std::unique_ptr<engine::QualityProbe> probe_; // while it measures
    std::unique_ptr<FrameStats> stats_;
    std::string statsFile_;
};

} // namespace village
