// engine/timeline/PlayableBehaviour.hpp — the behaviour behind a playable node: a clip's settings or a
// track's mixer.
#pragma once
#include <cstdint>

namespace engine {

class Component;
class Object;
class Playable;

// What the director hands to a mixer each evaluated frame.
struct FrameData {
    double time = 0;      // the timeline time being evaluated, in seconds
    double deltaTime = 0; // game time since the previous evaluation (0 on the first one)
    int64_t frame = 0;    // the world's frame count
};

// The scene object a track is bound to, and its component of the track's declared binding type (null
// when the object lacks one, or when the track binds plain objects). Both may be null: an unbound track
// is evaluated too, and its mixer decides what that means.
struct TrackBinding {
    Object* object = nullptr;
    Component* component = nullptr;

    template <class T>
    T* as() const {
        return dynamic_cast<T*>(component);
    }
};

// Behaviours are plain copyable objects: a clip's behaviour is typically a copy of the settings its
// clip asset holds, made when the director builds its graph.
class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;

    // A mixer: called once per evaluated frame with its own node (whose inputs are the track's clips,
    // in port order) and the track's binding. Clip behaviours are not called; mixers read them.
    virtual void processFrame(Playable& playable, const FrameData& info, const TrackBinding& binding) {
        (void)playable;
        (void)info;
        (void)binding;
    }

protected:
    PlayableBehaviour() = default;
    PlayableBehaviour(const PlayableBehaviour&) = default;
    PlayableBehaviour& operator=(const PlayableBehaviour&) = default;
};

} // namespace engine
