// engine/anim/Animator.cpp — binding joints, advancing clips in game time, cross-fading poses.
#include "engine/anim/Animator.hpp"

#include <algorithm>

#include "engine/anim/AnimLibrary.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/data/Reflector.hpp"

namespace engine {

namespace {
// The first descendant of `root` named `name`, depth first in child order.
Object* findJoint(Object& root, std::string_view name) {
    for (const auto& c : root.children()) {
        if (c->name() == name) return c.get();
        if (Object* below = findJoint(*c, name)) return below;
    }
    return nullptr;
}
// "Bandit/Look": the animated object by its path from its root, so that a line names which model.
std::string pathOf(const Object& o) {
    return o.parent() ? pathOf(*o.parent()) + "/" + o.name() : o.name();
}
} // namespace

void Animator::reflect(Reflector<Animator>& r) {
    r.field("clips", &Animator::clips)
        .field("clip", &Animator::clip)
        .field("crossFade", &Animator::crossFade)
        .field("speed", &Animator::speed)
        .method("Play", &Animator::Play);
}

// Joints are gathered from every clip of the set, so one list serves them all. The flag goes up
// first: a set that fails to load is not asked for again by later calls.
void Animator::bind() {
    triedBind_ = true;
    set_ = AnimLibrary::load(clips);
    if (!set_) return;
    for (const AnimClip& c : set_->clips) {
        for (const JointTrack& t : c.tracks) {
            // Two clips that move the same joint give it one entry, so its rest pose is read once
            // and its absence reported once.
            if (std::find(jointNames_.begin(), jointNames_.end(), t.joint) != jointNames_.end()) continue;
            jointNames_.push_back(t.joint);
            Object* j = findJoint(object(), t.joint);
            if (!j)
                Log::error("anim: \"" + pathOf(object()) + "\" has no joint \"" + t.joint +
                           "\" that clip \"" + c.name + "\" of \"" + clips +
                           "\" moves; its keys are ignored");
            // A missing joint still takes a slot, with a null object, so index i means the same
            // joint in joints_, jointNames_, tracks_, shown_ and from_.
            joints_.push_back({j, j ? j->transform().localPosition() : Vec3(),
                               j ? j->transform().localRotation() : Quat::identity()});
        }
    }
    // Sized before start(), which copies it to from_; apply() indexes both by joint.
    shown_.assign(joints_.size(), JointPose{});
    if (const AnimClip* first = find(clip)) start(*first, 0.0f);
}

const AnimClip* Animator::find(std::string_view name) {
    if (!set_) return nullptr;
    if (const AnimClip* c = set_->clip(name)) return c;
    if (unknownClips_.insert(std::string(name)).second)
        Log::error("anim: \"" + pathOf(object()) + "\": no clip \"" + std::string(name) + "\" in \"" + clips +
                   "\"");
    return nullptr;
}

void Animator::start(const AnimClip& next, float fadeSeconds) {
    from_ = shown_;
    current_ = &next;
    time_ = 0;
    fadeElapsed_ = 0;
    fadeSeconds_ = fadeSeconds;
    tracks_.assign(joints_.size(), nullptr);
    for (size_t i = 0; i < joints_.size(); ++i) tracks_[i] = next.track(jointNames_[i]);
    apply();
}

void Animator::play(std::string_view name) {
    play(name, crossFade);
}

void Animator::play(std::string_view name, float fadeSeconds) {
    if (!triedBind_) bind();
    // A one-shot that has run out still counts as current, so asking for it again leaves it on its
    // last pose.
    if (current_ && current_->name == name) return;
    if (const AnimClip* c = find(name)) start(*c, fadeSeconds);
}

void Animator::restart(std::string_view name) {
    if (!triedBind_) bind();
    if (const AnimClip* c = find(name)) start(*c, crossFade);
}

bool Animator::finished() const {
    return current_ && current_->finishedAt(time_);
}

float Animator::fadeWeight() const {
    return crossFadeWeight(fadeElapsed_, fadeSeconds_);
}

void Animator::onEnabled() {
    if (!triedBind_) bind();
}

void Animator::onLateUpdate() {
    if (!current_) return;
    const double dt = world().deltaTime();
    time_ += dt * speed;
    // Not scaled by speed: with dt 0.05 and speed 2 the clip moves 0.1 s, but a 0.2 s fade gains a
    // quarter.
    fadeElapsed_ += dt;
    apply();
}

void Animator::apply() {
    const double t = current_->localTime(time_);
    const float w = fadeWeight();
    for (size_t i = 0; i < joints_.size(); ++i) {
        // A joint this clip does not move fades to its rest pose.
        const JointPose target = tracks_[i] ? current_->sample(*tracks_[i], t) : JointPose{};
        shown_[i] = blend(from_[i], target, w);
        Object* j = joints_[i].object.get();
        if (!j) continue; // missing (reported at bind) or destroyed since
        // Computed from the stored rest pose each time, so offsets do not pile up over frames; a
        // local pose set elsewhere on the joint is overwritten.
        j->transform().setLocalPosition(joints_[i].restPosition + shown_[i].offset);
        j->transform().setLocalRotation(joints_[i].restRotation * shown_[i].rotation);
    }
}

} // namespace engine
