// tests/engine/timeline/BuiltinTracksTest.cpp — the activation and transform tracks through a director.
#include <cmath>

#include "tests/engine/timeline/TimelineFixture.hpp"

namespace timelinetest {
namespace {

using engine::DirectorState;
using engine::Vec3;
using engine::WrapMode;

// Plays small JSON timelines through a PlayableDirector and checks what the activation and
// transform tracks do to the objects bound to them. A test writes the timeline, creates a director
// with its bindings, calls play() and steps the world. play() already evaluates the timeline at
// time 0, so the state is checked once before the first frame. The fixed step of 1/8 s is exact in
// binary, which lets clip borders be hit exactly.
class BuiltinTracksTest : public TimelineTest {
protected:
    BuiltinTracksTest() { world.setFixedStep(0.125); }
};

TEST_F(BuiltinTracksTest, AnActivationTrackShowsItsObjectExactlyWhileAClipPlays) {
    writeTimeline("show", R"({ "duration": 2, "tracks": [ { "type": "ActivationTrack", "clips": [
        { "start": 0.25, "duration": 0.25 }, { "start": 1.0, "duration": 0.5 } ] } ] })");
    engine::Object* prop = world.createObject("Prop");
    auto* d = director("show", WrapMode::Hold, {prop});
    d->play();
    // Starts with the state right after play(): the object is already inactive, since no clip
    // covers time 0. A clip includes its start but not its end, so the first one is seen at 0.25
    // and 0.375 and is over at 0.5.
    std::vector<bool> seen{prop->activeSelf()};
    for (int i = 0; i < 10; ++i) {
        world.frame();
        seen.push_back(prop->activeSelf());
    }
    //                         0      .125   .25   .375  .5     .625   .75    .875   1     1.125 1.25
    EXPECT_EQ(seen,
              (std::vector<bool>{false, false, true, true, false, false, false, false, true, true, true}));
    d->stop(); // stopping leaves the object as it was last set
    EXPECT_TRUE(prop->activeSelf());
}

TEST_F(BuiltinTracksTest, DeactivatingTheDirectorsOwnObjectEndsThePassSafely) {
    // The activation track holds the director's own object; the probe track after it must not be
    // evaluated in the pass that switched the director off.
    writeTimeline("self", R"({ "tracks": [
        { "type": "ActivationTrack", "clips": [ { "start": 0, "duration": 0.25 } ] },
        { "type": "ProbeTrack", "clips": [ { "start": 0, "duration": 1 } ] } ] })");
    auto* d = director("self", WrapMode::Hold);
    // The director's object exists only once the director does, so it is bound afterwards, before
    // play(). It lands at index 0, the activation track; the probe track has no binding.
    d->bindings.push_back(&d->object());
    d->play();
    frames(1);
    // One sample from play() at time 0 and one from the frame at 0.125.
    EXPECT_EQ(samples().size(), 2u);
    frames(1); // t = 0.25: the clip is over, the object goes inactive
    EXPECT_FALSE(d->object().activeSelf());
    EXPECT_EQ(d->state(), DirectorState::Stopped);
    EXPECT_EQ(samples().size(), 2u);
    EXPECT_EQ(world.faultCount(), 0);
}

float angleBetween(const engine::Quat& a, const engine::Quat& b) {
    return engine::angle(a, b);
}

TEST_F(BuiltinTracksTest, ATransformTrackMovesItsObjectBetweenKeyframesByWeight) {
    writeTimeline("camera", R"({ "duration": 1.5, "tracks": [ { "type": "TransformTrack", "clips": [
        { "start": 0, "duration": 0.5, "easeOut": 0.25,
          "settings": { "position": [0, 0, 0], "rotation": [0, 0, 0] } },
        { "start": 0.25, "duration": 0.75, "easeIn": 0.25, "postExtrapolation": "hold",
          "settings": { "position": [10, 0, 0], "rotation": [0, 90, 0] } } ] } ] })");
    engine::Object* parent = world.createObject("Rig");
    // Offsets the parent so that a pose wrongly applied in local space would show up 100 units
    // away.
    parent->transform().setLocalPosition({100, 0, 0});
    engine::Object* cam = world.createObject("Camera", parent);
    auto* d = director("camera", WrapMode::Hold, {cam});
    d->play();
    EXPECT_EQ(cam->transform().position(), Vec3(0, 0, 0)); // world space, whatever the parent
    frames(3);                                             // t = 0.375: half of each
    // The first clip has (0.5 - 0.375) / 0.25 = 0.5 of its weight left and the second has gained
    // (0.375 - 0.25) / 0.25 = 0.5, so x is 0.5 * 0 + 0.5 * 10 = 5 and the turn is half of 90
    // degrees.
    Vec3 mid = cam->transform().position();
    EXPECT_NEAR(mid.x, 5.0f, 1e-5f);
    EXPECT_NEAR(angleBetween(cam->transform().rotation(), engine::Quat::euler(0, 45, 0)), 0.0f, 0.05f);
    frames(1); // t = 0.5: the second pose alone
    EXPECT_EQ(cam->transform().position(), Vec3(10, 0, 0));
    // Ten frames in all give t = 1.25, after the second clip's end at 1.0 and before the
    // timeline's at 1.5. Its post-extrapolation keeps the pose there.
    frames(6); // past its end, held
    EXPECT_EQ(cam->transform().position(), Vec3(10, 0, 0));
    EXPECT_NEAR(angleBetween(cam->transform().rotation(), engine::Quat::euler(0, 90, 0)), 0.0f, 0.05f);
}

TEST_F(BuiltinTracksTest, ALoneTransformClipEasesInFromWhereTheObjectStood) {
    writeTimeline("glide", R"({ "tracks": [ { "type": "TransformTrack", "clips": [
        { "start": 0, "duration": 1, "easeIn": 0.5, "settings": { "position": [0, 0, 0] } } ] } ] })");
    engine::Object* cam = world.createObject("Camera");
    // This pose takes the share of weight the clip does not have. At weight 0.5 that gives z = 0.5
    // * -10 + 0.5 * 0 = -5.
    cam->transform().setPosition({0, 0, -10});
    auto* d = director("glide", WrapMode::Hold, {cam});
    d->play();
    EXPECT_EQ(cam->transform().position(), Vec3(0, 0, -10)); // weight 0: not moved
    frames(2);                                               // t = 0.25, weight 0.5
    EXPECT_NEAR(cam->transform().position().z, -5.0f, 1e-5f);
    // At t = 0.5 the ease-in is complete, so nothing of the starting pose remains.
    frames(2);
    EXPECT_EQ(cam->transform().position(), Vec3(0, 0, 0));
}

} // namespace
} // namespace timelinetest
