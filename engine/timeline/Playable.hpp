// engine/timeline/Playable.hpp — the nodes of a playback graph and the graph that owns them.
#pragma once
#include <memory>
#include <vector>

#include "engine/timeline/PlayableBehaviour.hpp"

namespace engine {

// A clip's play state: Playing while the playhead is inside its active range (its extrapolated
// parts included), Paused otherwise.
enum class PlayState { Paused, Playing };

// A node: an optional behaviour, a local time, a play state and numbered input ports, each holding a
// source node and a weight. A node belongs to its graph; it stays addressable until the graph goes
// away, and reads as not valid once destroyed.
class Playable {
public:
    Playable(const Playable&) = delete;
    Playable& operator=(const Playable&) = delete;

    int inputCount() const { return static_cast<int>(inputs_.size()); }
    // The node at `port`; null when nothing is connected there or the port does not exist.
    Playable* input(int port) const;
    // The weight of `port`, 0 for a port that does not exist.
    float inputWeight(int port) const;
    void setInputWeight(int port, float weight);
    // Connects `source` to `port` with `weight`, replacing what was there. The port must exist.
    void connectInput(int port, Playable& source, float weight = 0.0f);
    void disconnectInput(int port);

    bool isValid() const { return valid_; }
    PlayState playState() const { return playState_; }
    void setPlayState(PlayState state) { playState_ = state; }
    double time() const { return time_; } // a clip's local time, in seconds
    void setTime(double time) { time_ = time; }

    PlayableBehaviour* behaviour() const { return behaviour_.get(); }
    template <class T>
    T* behaviour() const {
        return dynamic_cast<T*>(behaviour_.get());
    }

private:
    friend class PlayableGraph;
    struct Port {
        Playable* source = nullptr;
        float weight = 0.0f;
    };
    Playable(std::unique_ptr<PlayableBehaviour> behaviour, int inputCount);

    std::unique_ptr<PlayableBehaviour> behaviour_;
    std::vector<Port> inputs_;
    double time_ = 0;
    PlayState playState_ = PlayState::Paused;
    bool valid_ = true;
};

// Owns its nodes. A director builds one graph each time it starts playing and drops it when it stops.
class PlayableGraph {
public:
    PlayableGraph() = default;
    PlayableGraph(const PlayableGraph&) = delete;
    PlayableGraph& operator=(const PlayableGraph&) = delete;

    // A new node with `inputCount` empty ports; `behaviour` may be null (a node that only mixes).
    Playable& create(std::unique_ptr<PlayableBehaviour> behaviour, int inputCount = 0);
    // Marks the node not valid and drops its behaviour; ports that hold it keep pointing at it, so
    // readers see an invalid input rather than a dangling one.
    void destroy(Playable& node);
    int nodeCount() const { return static_cast<int>(nodes_.size()); }

private:
    std::vector<std::unique_ptr<Playable>> nodes_;
};

} // namespace engine
