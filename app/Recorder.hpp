// app/Recorder.hpp — writes a run, as the game receives it frame by frame, as a scenario that replays it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/math/Vec2.hpp"

namespace village {

class Runtime;
struct Command;

// Attach it before Runtime::boot: it follows every run of that runtime. What it writes is an ordinary
// scenario (see the scenario format): the starting state first (`seed`, the store as `pref delete-all`
// and `pref set` lines, `ads pacing`, `ads hold-init` when the network was not up at the first frame),
// then every input at the frame where the game received it, with `run Nf` between: touches and the
// mouse as held fingers, keys and the pad, the ad network's readiness and initialisation as they
// changed, the ad on screen ending as `ads finish` or `ads skip`, and the test aids of a scenario
// that is being recorded, copied through. Touches taken by a full-screen ad or the splash card are left
// out, and so are those on a full-screen ad's own controls, whose effect is written as the ad's event.
//
// Every checkpointFrames frames it writes a comment with the frame, the time and the scene, and the
// checks a replay must pass there: the scene, the coins, the player's position. finish() writes the
// closing checks (the scene and every stored value). F9 is a marker, never a key press: it writes a
// comment naming its frame; so does the pause panels' RecordingMark control.
class Recorder {
public:
    static constexpr int64_t checkpointFrames = 180; // 3 s at the fixed step
    // How far the player's position may be from the recorded one at a checkpoint. A replay repeats the
    // run's arithmetic exactly (the recorded numbers round-trip), so any distance holds for it; a few
    // centimetres catch a diverged one within the first checkpoint where it moved differently.
    static constexpr double positionTolerance = 0.05;

    // Opens FILE for writing; null, with the reason in `error`, when it cannot.
    static std::unique_ptr<Recorder> open(const std::string& file, std::string& error);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void attach(Runtime& runtime);
    // A scenario command that is not an input (call, move, activate, pref set, restart...), executed
    // now, between frames: written as it was.
    void copyThrough(const Command& cmd);
    // A scenario line that reproduces what the game did between frames on its own (the pause of going
    // out of sight).
    void copyLine(const std::string& text);
    // A "something is wrong here" mark at this frame (F9, the pause panel's control).
    void mark(const std::string& from);
    // The closing checks, then the file is closed. Call it after the last frame, before shutdown.
    void finish();
    const std::string& file() const { return file_; }

private:
    explicit Recorder(std::string file, std::FILE* out);
    void startRun();
    void frameStart();
    void frameEnd();
    void pushed(const engine::Input::Raw& e);
    void adEnded(int kind, int cause);
    // A line that acts before frame `frame` + 1 (after `frame` frames of the recording).
    void line(int64_t frame, std::string text);
    void moveLine(int64_t frame, int finger, std::string text); // replaces a move of that finger there
    void flushSlot();
    void header();
    void checkpoint();
    std::string sceneName() const;
    int fingerFor(int64_t source, bool down); // the script finger of a source; -1: none free or unknown
    static std::string number(double v);

    std::string file_;
    std::FILE* out_;
    Runtime* runtime_ = nullptr;
    int64_t started_ = 0;  // frames begun in the recording (across restarts)
    bool inFrame_ = false; // between a frame's start and end hooks
    bool headerDone_ = false;
    std::vector<std::string> early_; // lines before the header is written
    int64_t written_ = 0;            // frames covered by the `run` lines written so far
    int64_t slotFrame_ = 0;
    std::vector<std::pair<int, std::string>> slot_; // lines of slotFrame_ (finger, or -1), not written yet
    bool interstitialReady_ = false, rewardedReady_ = false, initialized_ = true, pacing_ = false;
    std::map<int64_t, int> fingers_;       // sources held now -> script fingers
    std::map<int64_t, engine::Vec2> last_; // where each held source was last written
    std::map<int64_t, bool> toTheAd_;      // sources whose touch began on an ad or the splash card: dropped
    int screenWidth_ = 0, screenHeight_ = 0;
    int panelMarks_ = 0; // the run's marks from the pause panel, written so far
    bool finished_ = false;
};

} // namespace village
