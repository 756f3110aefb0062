// engine/anim/Animator.hpp — plays the clips of an animation file on its object's joints, with
// cross-fades between them, in game time.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimSet.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {

template <class T>
class Reflector;
class Object;

// A model's moving parts are descendant objects (its joints); a clip of `clips` names them. When the
// animator first becomes live it loads the set, finds each joint the set names (the first descendant
// of that name, depth first), takes the joint's local pose then as its rest pose, and shows `clip`.
// A joint that no descendant carries is reported once, in one error line, and its keys are ignored.
//
// Time: the clip's time advances by the frame delta × speed in the late-frame step, and the pose is
// sampled and written there, after every-frame code has chosen the clip; at time scale 0 the delta
// is 0, so a paused game holds its pose; headless runs take the fixed step, so a scenario sees the
// same pose at the same frame every run.
//
// play() starts a clip from its beginning and cross-fades to it over `crossFade` seconds of game time:
// the pose shown at the call is held and blended into the new clip by crossFadeWeight(). Asking for
// the clip already playing does nothing (so code may ask every frame); restart() replays it. A
// one-shot clip holds its last pose once it has run out (finished()); a loop wraps for ever.
// An unknown clip name is reported once per name and leaves the clip that plays.
class Animator : public Component {
public:
    std::string clips;         // the animation file, "people/humanoid" for assets/anims/people/humanoid.json
    std::string clip = "idle"; // the clip shown first
    float crossFade = 0.2f;    // seconds a change of clip blends over
    float speed = 1.0f;        // of the clip's time, not of the cross-fade

    static void reflect(Reflector<Animator>& r);

    void play(std::string_view name);                    // cross-fade over crossFade
    void play(std::string_view name, float fadeSeconds); // cross-fade over fadeSeconds (0: cut)
    void restart(std::string_view name);                 // from its start, even when it is playing
    void Play(const std::string& name) { play(name); }   // for bound calls in scene data

    const std::string& current() const { return current_ ? current_->name : clip; }
    double clipTime() const { return time_; } // seconds since the current clip started (× speed)
    bool finished() const;                    // a one-shot that has run out
    bool isOneShot() const { return current_ && !current_->loop; }
    float fadeWeight() const; // of the current clip: 1 once its cross-fade is done
    bool bound() const { return set_ != nullptr; }

protected:
    void onEnabled() override;
    void onLateUpdate() override;

private:
    struct Joint {
        Ref<Object> object;
        Vec3 restPosition;
        Quat restRotation;
    };

    void bind();
    void start(const AnimClip& next, float fadeSeconds);
    const AnimClip* find(std::string_view name);
    void apply();

    std::shared_ptr<const AnimSet> set_;
    bool triedBind_ = false;
    std::vector<Joint> joints_;
    std::vector<std::string> jointNames_;
    const AnimClip* current_ = nullptr;
    std::vector<const JointTrack*> tracks_; // of current_, one per joint (null: at rest)
    std::vector<JointPose> shown_;          // the pose last written
    std::vector<JointPose> from_;           // held at the start of a cross-fade
    double time_ = 0;
    double fadeElapsed_ = 0;
    double fadeSeconds_ = 0;
    std::set<std::string, std::less<>> unknownClips_;
};

} // namespace engine
