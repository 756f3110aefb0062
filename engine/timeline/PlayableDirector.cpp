// engine/timeline/PlayableDirector.cpp — building the graph, advancing the playhead, evaluating tracks.
#include "engine/timeline/PlayableDirector.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/timeline/TimelineLibrary.hpp"

namespace engine {

namespace {
constexpr double kEndTolerance = 1e-6; // the waits' tolerance: thirty steps of 1/60 s reach 0.5 s

// The directors of every world that hold a graph (playing or paused): entered in play(), left in
// halt() and in the destructor, which a dropped world (a kill) reaches without onDisabled.
std::vector<const PlayableDirector*>& withGraph() {
    static std::vector<const PlayableDirector*> list;
    return list;
}
void enter(const PlayableDirector* d) {
    std::vector<const PlayableDirector*>& list = withGraph();
    // Keeps each director listed once, so anyUnderway visits it once however often it has been
    // played.
    if (std::find(list.begin(), list.end(), d) == list.end()) list.push_back(d);
}
void leave(const PlayableDirector* d) {
    // Does nothing for a director that is not listed, so the destructor can call it even after
    // halt() has already done so.
    std::erase(withGraph(), d);
}
} // namespace

struct PlayableDirector::Graph {
    struct Track {
        Playable* mixer = nullptr;
        std::vector<Playable*> clips; // in port order
    };
    std::shared_ptr<const TimelineAsset> asset; // kept with the graph: a reload never pulls it away
    PlayableGraph nodes;
    std::vector<Track> tracks;
};

Value ValueTraits<WrapMode>::to(WrapMode m) {
    switch (m) {
    case WrapMode::Hold:
        return Value::ofString("hold");
    case WrapMode::Loop:
        return Value::ofString("loop");
    case WrapMode::None:
        return Value::ofString("none");
    }
    // Reached only by a value that is none of the three enumerators; it is written as the default
    // mode.
    return Value::ofString("hold");
}

// The match is exact, so "Hold" is refused. On failure `out` keeps its value and only `error` is
// set.
bool ValueTraits<WrapMode>::from(WrapMode& out, const Value& v, std::string& error) {
    if (v.kind == Value::Kind::String) {
        if (v.text == "hold") return (out = WrapMode::Hold), true;
        if (v.text == "loop") return (out = WrapMode::Loop), true;
        if (v.text == "none") return (out = WrapMode::None), true;
    }
    error = "expected \"hold\", \"loop\" or \"none\", found " + v.describe();
    return false;
}

void PlayableDirector::reflect(Reflector<PlayableDirector>& r) {
    r.field("timeline", &PlayableDirector::timeline)
        .field("bindings", &PlayableDirector::bindings)
        .field("playOnAwake", &PlayableDirector::playOnAwake)
        .field("wrapMode", &PlayableDirector::wrapMode)
        .field("onStopped", &PlayableDirector::onStopped)
        .method("play", &PlayableDirector::play)
        .method("stop", &PlayableDirector::stop)
        .method("pause", &PlayableDirector::pause)
        .method("resume", &PlayableDirector::resume);
}

// The list holds raw pointers that anyUnderway dereferences, so a director must leave it before
// its memory goes. onStopped is not run here.
PlayableDirector::~PlayableDirector() {
    leave(this);
}

// Uses the length of the asset the graph was built from, not asset(), which may have changed
// since. In a 5 s timeline, a director paused at 2 s is underway; one holding at 5 s is not,
// unless it loops.
bool PlayableDirector::underway() const {
    if (!graph_ || state_ == DirectorState::Stopped) return false;
    return wrapMode == WrapMode::Loop || time_ < graph_->asset->duration - kEndTolerance;
}

bool PlayableDirector::anyUnderway(const World& world) {
    for (const PlayableDirector* d : withGraph())
        if (&d->world() == &world && d->underway()) return true;
    return false;
}

// The result, failure included, is cached by name, so repeated calls neither load again nor repeat
// the error. A changed `timeline` starts a new attempt. The second half of the test is needed for
// the first call with an empty name, where loadedName_ already equals `timeline`.
const TimelineAsset* PlayableDirector::asset() const {
    if (explicitAsset_) return asset_.get();
    if (loadedName_ != timeline || (!asset_ && !loadFailed_)) {
        loadedName_ = timeline;
        asset_.reset();
        loadFailed_ = false;
        if (timeline.empty()) {
            Log::error(typeName() + " on \"" + object().name() + "\": no timeline named");
            loadFailed_ = true;
        } else {
            asset_ = TimelineLibrary::load(timeline);
            loadFailed_ = !asset_; // reported once per director and name, by the library
        }
    }
    return asset_.get();
}

// From here on `timeline` is ignored, even when `asset` is null: play() then does nothing. A graph
// already playing keeps its own asset, while duration() reports the new one at once.
void PlayableDirector::setAsset(std::shared_ptr<const TimelineAsset> asset) {
    asset_ = std::move(asset);
    explicitAsset_ = true;
    loadFailed_ = false;
}

double PlayableDirector::duration() const {
    const TimelineAsset* a = asset();
    return a ? a->duration : 0.0;
}

const Playable* PlayableDirector::trackMixer(int index) const {
    if (!graph_ || index < 0 || index >= static_cast<int>(graph_->tracks.size())) return nullptr;
    return graph_->tracks[static_cast<size_t>(index)].mixer;
}

void PlayableDirector::play() {
    if (state_ == DirectorState::Paused) return resume();
    if (state_ == DirectorState::Playing) return;
    if (!isLive()) {
        Log::error(typeName() + ".play on \"" + object().name() +
                   "\": the director is not live (disabled, or its object is not active)");
        return;
    }
    // This call also fills asset_, which the graph copies below, so it has to come first.
    if (!asset()) return;
    auto g = std::make_shared<Graph>();
    g->asset = asset_;
    Object* owner = &object();
    for (const TimelineTrack& track : g->asset->tracks) {
        Graph::Track t;
        for (const TimelineClip& clip : track.clips)
            t.clips.push_back(&clip.asset->createPlayable(g->nodes, owner));
        t.mixer = &track.asset->createTrackMixer(g->nodes, owner, static_cast<int>(t.clips.size()));
        // A mixer may have fewer ports than the track has clips, and connectInput needs an
        // existing port; surplus clips stay unconnected. Weights start at 0 and evaluate() sets
        // them.
        for (size_t port = 0; port < t.clips.size(); ++port)
            if (static_cast<int>(port) < t.mixer->inputCount())
                t.mixer->connectInput(static_cast<int>(port), *t.clips[port], 0.0f);
        g->tracks.push_back(std::move(t));
    }
    // Graph, list and state are set before the first step because a mixer may call stop() during
    // it, and stop() ignores a director that is still Stopped.
    graph_ = std::move(g);
    enter(this);
    state_ = DirectorState::Playing;
    holdFrame_ = world().frameCount();
    // A zero-length timeline is at its end already, so the wrap mode applies here; under None the
    // director stops before play() returns.
    step(0.0, 0.0);
}

void PlayableDirector::stop() {
    if (state_ == DirectorState::Stopped) return;
    halt(true);
}

void PlayableDirector::pause() {
    if (state_ == DirectorState::Playing) state_ = DirectorState::Paused;
}

void PlayableDirector::resume() {
    if (state_ != DirectorState::Paused) return;
    state_ = DirectorState::Playing;
    holdFrame_ = world().frameCount();
}

// Everything is reset before onStopped runs, so a call in it may play() this director again and
// get a fresh graph from time 0.
void PlayableDirector::halt(bool notify) {
    graph_.reset();
    leave(this);
    state_ = DirectorState::Stopped;
    time_ = 0;
    if (notify) onStopped.invoke();
}

void PlayableDirector::onEnabled() {
    if (playOnAwake) play();
}

void PlayableDirector::onDisabled() {
    if (state_ != DirectorState::Stopped) halt(false);
}

void PlayableDirector::onLateUpdate() {
    if (state_ != DirectorState::Playing || world().frameCount() == holdFrame_) return;
    double delta = world().deltaTime();
    // Under Hold the playhead was set back to the end last frame, so time_ does not grow past it.
    step(time_ + delta, delta);
}

void PlayableDirector::step(double newTime, double delta) {
    const double end = graph_->asset->duration;
    if (newTime < end - kEndTolerance) {
        time_ = newTime;
        evaluate(false, delta);
        return;
    }
    switch (wrapMode) {
    case WrapMode::Hold:
        time_ = end;
        evaluate(true, delta);
        return;
    case WrapMode::Loop:
        // The overshoot carries into the next lap: with an end of 4 s, 4.1 becomes 0.1. A
        // near-zero length skips fmod, which gives NaN for a divisor of 0.
        time_ = end > kEndTolerance ? std::fmod(newTime, end) : 0.0;
        // A time just short of the end, such as 3.9999995 of 4, passes through fmod unchanged and
        // would show the last moment instead of the first.
        if (time_ > end - kEndTolerance) time_ = 0.0;
        evaluate(false, delta);
        return;
    case WrapMode::None: {
        time_ = end;
        // Holding the old graph also keeps its address from being reused, so the comparison below
        // cannot mistake a new graph for it.
        std::shared_ptr<Graph> g = graph_;
        evaluate(false, delta);
        if (graph_ == g) halt(true); // unless a mixer already stopped or restarted it
        return;
    }
    }
}

// Reads graph_, so it may be called only while a graph exists. A track beyond the end of
// `bindings` gets a null object and component.
TrackBinding PlayableDirector::bindingOf(size_t track) const {
    TrackBinding b;
    const std::vector<Ref<Object>>& list = bindings;
    if (track < list.size()) b.object = list[track].get();
    const TimelineTrack& t = graph_->asset->tracks[track];
    if (b.object && t.bindingOf) b.component = t.bindingOf(*b.object);
    return b;
}

void PlayableDirector::evaluate(bool atEnd, double delta) {
    // A mixer may stop this director (or deactivate its object): the local hold keeps the graph alive
    // until the pass is over.
    std::shared_ptr<Graph> g = graph_;
    FrameData info{time_, delta, world().frameCount()};
    for (size_t ti = 0; ti < g->tracks.size(); ++ti) {
        const TimelineTrack& track = g->asset->tracks[ti];
        Graph::Track& t = g->tracks[ti];
        // All clips of the track are sampled before its mixer runs, since the mixer reads their
        // states, times and weights.
        for (size_t ci = 0; ci < t.clips.size(); ++ci) {
            ClipSample s = sampleClip(track, ci, time_, atEnd);
            t.clips[ci]->setPlayState(s.active ? PlayState::Playing : PlayState::Paused);
            t.clips[ci]->setTime(s.localTime);
            if (static_cast<int>(ci) < t.mixer->inputCount())
                t.mixer->setInputWeight(static_cast<int>(ci), s.active ? s.weight : 0.0f);
        }
        PlayableBehaviour* mixer = t.mixer->behaviour();
        if (!mixer) continue;
        TrackBinding binding = bindingOf(ti);
        Playable& node = *t.mixer;
        world().invoke(this, "evaluate " + track.name, [&] { mixer->processFrame(node, info, binding); });
        // True after a stop (graph_ is null) and after a stop followed by play(), whose new graph
        // has already been evaluated from time 0.
        if (graph_ != g) return;
    }
}

} // namespace engine
