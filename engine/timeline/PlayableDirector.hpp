// engine/timeline/PlayableDirector.hpp — plays a timeline in game time: clip weights and play states
// each frame, every track's mixer evaluated with its bound object.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Fault.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/BoundCall.hpp"
#include "engine/data/Reflector.hpp"
#include "engine/timeline/Playable.hpp"
#include "engine/timeline/TimelineAsset.hpp"

namespace engine {

enum class DirectorState { Stopped, Playing, Paused };

// What happens when the playhead reaches the end: Hold keeps playing the last moment (state stays
// Playing), Loop starts over, None evaluates the end once and stops (onStopped runs).
enum class WrapMode { Hold, Loop, None };

// The frame: a playing director evaluates in its late-frame call (step 8), after every-frame calls and
// timed sequences, so what its tracks write (a label's text, a cut-scene camera's pose) is what the
// frame shows even when game code wrote the same things earlier in the frame. Time advances by the
// frame's game delta: the playhead holds while the time scale is 0 (the mixers are still evaluated).
//
// play() builds the playback graph (one node per clip, holding a copy of its settings, and one mixer per
// track), sets the time to 0 and evaluates at once; the first advance is in the next frame. A director
// that stops (stop(), the end under WrapMode::None) or stops being live drops its graph: nothing is
// evaluated again and what the tracks wrote stays as it is. onStopped runs for stop() and for reaching
// the end, not for a deactivation (the objects it names may be going away with a scene).
//
// A mixer may activate or deactivate objects, this director's own included: the graph being evaluated
// stays alive to the end of the pass, and the tracks after one that stopped this director are skipped.
class PlayableDirector : public Component {
public:
    ~PlayableDirector() override;

    std::string timeline;       // assets/timelines/<timeline>.json
    List<Ref<Object>> bindings; // the bound object of each track, in track order; missing: unbound
    bool playOnAwake = true;    // play each time the director becomes live
    WrapMode wrapMode = WrapMode::Hold;
    CallList onStopped;

    static void reflect(Reflector<PlayableDirector>& r);

    // From the start when stopped; continues when paused; nothing when already playing. Needs the
    // director to be live (an error line otherwise) and its timeline to load (its errors otherwise).
    void play();
    void stop();   // to Stopped, time 0, onStopped; nothing when already stopped
    void pause();  // the playhead and evaluation hold
    void resume(); // continues a paused director, advancing from the next frame

    double time() const { return time_; }
    double duration() const; // of the timeline; 0 when it cannot be loaded
    DirectorState state() const { return state_; }

    // Plays `asset` instead of the file named by `timeline` (a timeline built in code). Takes effect
    // at the next play().
    void setAsset(std::shared_ptr<const TimelineAsset> asset);
    const TimelineAsset* asset() const; // loads the named file on first use; null when it cannot
    // The mixer node of track `index` while a graph exists (playing or paused), else null.
    const Playable* trackMixer(int index) const;

    // Part-way through its timeline: playing or paused, with the playhead before the end. A director
    // holding its last moment (WrapMode::Hold past the end) has nothing more to show and is not; a
    // looping one always is. The time scale does not matter: a paused game holds the playhead mid-way.
    bool underway() const;
    // Whether any director of `world` is underway (a cut-scene is on screen). Looks only at the
    // directors that hold a graph, not at the scene.
    static bool anyUnderway(const World& world);

protected:
    void onEnabled() override;
    void onDisabled() override;
    void onLateUpdate() override;

private:
    struct Graph;

    void step(double newTime, double delta); // to newTime, applying the wrap mode, and evaluate
    void evaluate(bool atEnd, double delta);
    void halt(bool notify);
    TrackBinding bindingOf(size_t track) const;

    mutable std::shared_ptr<const TimelineAsset> asset_;
    mutable std::string loadedName_; // the `timeline` asset_ was loaded for (or failed for)
    mutable bool loadFailed_ = false;
    bool explicitAsset_ = false;
    std::shared_ptr<Graph> graph_;
    double time_ = 0;
    DirectorState state_ = DirectorState::Stopped;
    int64_t holdFrame_ = -1; // the frame play()/resume() ran in: the playhead first moves in the next one
};

// Scene data writes the wrap mode by name: "hold", "loop" or "none".
template <>
struct ValueTraits<WrapMode> {
    static TypeDesc desc() { return {FieldKind::String}; }
    static Value to(WrapMode m);
    static bool from(WrapMode& out, const Value& v, std::string& error);
};

} // namespace engine
