// tests/game/presentation/SubtitleTrackTest.cpp — the subtitle mixing rule, case by case on a hand-built
// graph, and cross-fading lines through a director playing a timeline file in game time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/timeline/Playable.hpp"
#include "engine/timeline/PlayableDirector.hpp"
#include "engine/timeline/TimelineLibrary.hpp"
#include "engine/timeline/TimelineRegistry.hpp"
#include "engine/timeline/TimelineTypes.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/TextLabel.hpp"
#include "engine/ui/UiTypes.hpp"
#include "game/presentation/PresentationTypes.hpp"
#include "game/presentation/SubtitleData.hpp"
#include "game/presentation/SubtitleDataPlayable.hpp"
#include "game/presentation/SubtitleMixer.hpp"
#include "game/presentation/SubtitleTrack.hpp"

namespace {

using engine::Color;
using engine::PlayState;

// The single-precision alpha of a clip of alpha `a` at weight `w`, as the rule states it.
float alphaAt(float a, float w) {
    // Weights up to 0.5 give no alpha, and the upper half is stretched to the full range: alpha
    // 0.8 at weight 0.75 gives 0.8 * 2 * 0.25 = 0.4.
    volatile float excess = (w > 0.5f ? w : 0.5f) - 0.5f; // kept in float
    return a * 2.0f * excess;
}

// One mixer port. The defaults describe a live, connected, playing subtitle at full weight, so a
// row spells out only what differs. Rows fill the fields by position, so reordering them would
// change the meaning of the cases.
struct Input {
    float weight = 1.0f;
    PlayState state = PlayState::Playing;
    std::string text;
    Color color = Color::white();
    bool subtitle = true;  // carries subtitle settings
    bool valid = true;     // the node is alive
    bool connected = true; // something is connected at the port
};

// The inputs of one mix, with the text and colour the label must hold afterwards.
struct MixCase {
    const char* name;
    std::vector<Input> inputs;
    std::string text;
    Color color;
};

// Runs the mixer once over `inputs` into a label that starts with something else in it.
engine::TextLabel* mix(engine::World& world, const std::vector<Input>& inputs) {
    // The graph and its playables end with this function; the label belongs to the world, so it
    // can be returned.
    engine::PlayableGraph graph;
    SubtitleTrack track;
    engine::Playable& mixer = track.createTrackMixer(graph, nullptr, static_cast<int>(inputs.size()));
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Input& in = inputs[i];
        // A skipped port keeps its number, so later clips still connect at their own index.
        if (!in.connected) continue;
        std::unique_ptr<engine::PlayableBehaviour> behaviour;
        if (in.subtitle) {
            auto s = std::make_unique<SubtitleDataPlayable>();
            s->text = in.text;
            s->color = in.color;
            behaviour = std::move(s);
        } else {
            // A behaviour of a type other than SubtitleDataPlayable, which the mixer must pass
            // over.
            behaviour = std::make_unique<SubtitleMixer>(); // some other behaviour
        }
        engine::Playable& clip = graph.create(std::move(behaviour));
        clip.setPlayState(in.state);
        // The clip is destroyed before it is connected, so the mixer meets an input that is no
        // longer valid.
        if (!in.valid) graph.destroy(clip);
        mixer.connectInput(static_cast<int>(i), clip, in.weight);
    }
    engine::Object* o = world.createObject("Label");
    auto* label = o->addComponent<engine::TextLabel>();
    // Stale text and a grey tint make a mixer that writes nothing fail, even where the expected
    // result is empty.
    label->setText("stale");
    label->color = Color(0.3f, 0.3f, 0.3f, 0.3f);
    engine::TrackBinding binding{o, label};
    // Called directly, with no director or clock, so the result depends only on the inputs and the
    // binding.
    mixer.behaviour()->processFrame(mixer, {}, binding);
    return label;
}

TEST(SubtitleMixer, TheMixingRule) {
    const Color white = Color::white();
    const Color red{1, 0, 0, 0.5f};
    const Color blue{0, 0, 1, 1};
    const Color tint{0.2f, 0.4f, 0.6f, 0.8f};
    // Playing inputs above weight 0.5 add their scaled alphas, and the last of them by port
    // supplies text and tint. With two clips at 0.8, red adds 0.5 * 0.6 = 0.3 and blue 1 * 0.6 =
    // 0.6, so "Second" shows in blue at 0.9. When no input contributes, the label becomes empty
    // and fully transparent rather than keeping its old content.
    MixCase cases[] = {
        {"no clip", {}, "", {0, 0, 0, 0}},
        {"one clip at weight 1", {{1.0f, PlayState::Playing, "Hi", white}}, "Hi", {1, 1, 1, 1}},
        {"its own alpha at weight 1, tint kept", {{1.0f, PlayState::Playing, "Hi", tint}}, "Hi", tint},
        {"weight 0.5 shows nothing", {{0.5f, PlayState::Playing, "Hi", white}}, "", {0, 0, 0, 0}},
        {"weight 0.6", {{0.6f, PlayState::Playing, "Hi", white}}, "Hi", {1, 1, 1, alphaAt(1, 0.6f)}},
        {"weight 0.75 is half", {{0.75f, PlayState::Playing, "Hi", tint}}, "Hi", {0.2f, 0.4f, 0.6f, 0.4f}},
        {"weight 0.3 adds no alpha", {{0.3f, PlayState::Playing, "Hi", white}}, "", {0, 0, 0, 0}},
        {"paused clip", {{1.0f, PlayState::Paused, "Hi", white}}, "", {0, 0, 0, 0}},
        {"weight 0", {{0.0f, PlayState::Playing, "Hi", white}}, "", {0, 0, 0, 0}},
        {"two clips at 0.8: the later port's text and tint, alphas summed",
         {{0.8f, PlayState::Playing, "First", red}, {0.8f, PlayState::Playing, "Second", blue}},
         "Second",
         {0, 0, 1, alphaAt(0.5f, 0.8f) + alphaAt(1, 0.8f)}},
        {"a cross-fade at 0.3 / 0.7",
         {{0.3f, PlayState::Playing, "Out", red}, {0.7f, PlayState::Playing, "In", blue}},
         "In",
         {0, 0, 1, alphaAt(1, 0.7f)}},
        {"an invalid input", {{1.0f, PlayState::Playing, "Gone", white, true, false}}, "", {0, 0, 0, 0}},
        {"an input without subtitle settings",
         {{1.0f, PlayState::Playing, "x", white, false}},
         "",
         {0, 0, 0, 0}},
        {"an empty port, then a clip",
         {{1.0f, PlayState::Playing, "", white, true, true, false}, {1.0f, PlayState::Playing, "Hi", white}},
         "Hi",
         {1, 1, 1, 1}},
    };
    engine::World world;
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::TextLabel* label = mix(world, c.inputs);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->color, c.color);
    }
    // Checks the helper itself against numbers worked out by hand, since the table relies on it.
    // The tolerance is needed because 0.6 and 0.8 have no exact float form.
    EXPECT_NEAR(alphaAt(1, 0.6f), 0.2f, 1e-6f);
    EXPECT_NEAR(alphaAt(0.5f, 0.8f) + alphaAt(1, 0.8f), 0.6f * 1.5f, 1e-6f);
}

TEST(SubtitleMixer, ABindingThatIsNotATextLabelTouchesNothing) {
    engine::World world;
    engine::PlayableGraph graph;
    SubtitleTrack track;
    engine::Playable& mixer = track.createTrackMixer(graph, nullptr, 1);
    SubtitleData data;
    mixer.connectInput(0, data.createPlayable(graph, nullptr), 1.0f);
    // Set to playing at full weight, so the clip would contribute if there were a label to write
    // to.
    mixer.input(0)->setPlayState(PlayState::Playing);
    engine::Object* o = world.createObject("Picture");
    o->addComponent<engine::Image>();
    // First an object whose bound component is null, then a binding with no object at all.
    mixer.behaviour()->processFrame(mixer, {}, engine::TrackBinding{o, nullptr});
    mixer.behaviour()->processFrame(mixer, {}, engine::TrackBinding{});
    SUCCEED(); // nothing to write into, and nothing faulted
}

TEST(SubtitleData, ANewClipSaysASubtitleInWhiteAndBlendsAndExtrapolates) {
    SubtitleData data;
    EXPECT_EQ(data.subtitleData.text, "A Subtitle");
    EXPECT_EQ(data.subtitleData.color, Color(1, 1, 1, 1));
    EXPECT_EQ(data.clipCaps(), 18);
    // The playing clip is a copy: editing the asset afterwards does not reach it.
    engine::PlayableGraph graph;
    engine::Playable& clip = data.createPlayable(graph, nullptr);
    data.subtitleData.text = "edited";
    ASSERT_NE(clip.behaviour<SubtitleDataPlayable>(), nullptr);
    EXPECT_EQ(clip.behaviour<SubtitleDataPlayable>()->text, "A Subtitle");
    EXPECT_EQ(clip.inputCount(), 0);
}

// Registers the types and sets the asset root before a test creates a director, which needs both
// to play its timeline. A step of 0.125 s is exact in binary, so playhead times can be compared
// with EXPECT_EQ without drift.
class SubtitlePlayback : public ::testing::Test {
protected:
    SubtitlePlayback() {
        engine::registerUiTypes();
        engine::registerTimelineTypes();
        registerPresentationTypes();
        engine::TimelineLibrary::setAssetRoot(PRESENTATION_FIXTURES);
        world.setFixedStep(0.125);
    }

    engine::PlayableDirector* director(engine::Object* bound) {
        engine::Object* o = world.createObject("Cutscene");
        // Activation starts playback, so the object stays inactive until its timeline and binding
        // are in place.
        o->setActive(false);
        auto* d = o->addComponent<engine::PlayableDirector>();
        d->timeline = "subtitles";
        d->bindings.push_back(bound);
        o->setActive(true); // plays on awake
        return d;
    }

    engine::LogCapture capture;
    engine::World world;
};

TEST_F(SubtitlePlayback, TheRegisteredTrackBindsATextLabel) {
    const engine::TrackType* t = engine::TimelineRegistry::find("SubtitleTrack");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->clipCaps, 18);
    EXPECT_EQ(t->clipTypeName, "SubtitleData");
    EXPECT_EQ(t->bindingType, &typeid(engine::TextLabel));
}

TEST_F(SubtitlePlayback, LinesCrossFadeThroughADirectorInGameTime) {
    engine::Object* o = world.createObject("Subtitle");
    auto* label = o->addComponent<engine::TextLabel>();
    auto* d = director(o);
    ASSERT_EQ(d->state(), engine::DirectorState::Playing);
    const Color yellow{1, 1, 0, 1};
    const Color cyan{0, 1, 1, 0.8f};
    // One row per 0.125 s step. The lines overlap from 0.5 to 1.0: at 0.625 "Hello" has weight
    // 0.75 and so half its alpha, at 0.75 both sit at 0.5 and nothing shows, and at 0.875 "World"
    // has 0.75, giving 0.8 * 0.5 = 0.4.
    struct Row {
        double time;
        std::string text;
        Color color;
    } expected[] = {
        {0.0, "", {0, 0, 0, 0}},
        {0.125, "", {0, 0, 0, 0}}, // "Hello" easing in at weight 0.5
        {0.25, "Hello", yellow},
        {0.375, "Hello", yellow},
        {0.5, "Hello", yellow}, // "World" begins at weight 0
        {0.625, "Hello", {1, 1, 0, alphaAt(1, 0.75f)}},
        {0.75, "", {0, 0, 0, 0}}, // 0.5 and 0.5: empty and transparent
        {0.875, "World", {0, 1, 1, alphaAt(0.8f, 0.75f)}},
        {1.0, "World", cyan},
        {1.125, "World", cyan},
        {1.25, "World", cyan},
        {1.375, "", {0, 0, 0, 0}},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        // The first row is read straight after activation, before any frame has moved the playhead
        // from 0.
        if (i > 0) world.frame();
        SCOPED_TRACE("t = " + std::to_string(expected[i].time));
        EXPECT_EQ(d->time(), expected[i].time);
        EXPECT_EQ(label->text(), expected[i].text);
        EXPECT_EQ(label->color, expected[i].color);
    }
    // Paused game time: the playhead and the line hold.
    world.frame(); // t = 1.5, the end, held
    world.setTimeScale(0);
    // Foreign text makes a rewrite visible even though the playhead does not move.
    label->setText("written elsewhere");
    world.frame();
    EXPECT_EQ(d->time(), 1.5);
    EXPECT_EQ(label->text(), ""); // still evaluated: every frame rewrites the label
    world.setTimeScale(1);
}

TEST_F(SubtitlePlayback, AStoppedOrDeactivatedDirectorLeavesTheLastLineShowing) {
    engine::Object* o = world.createObject("Subtitle");
    auto* label = o->addComponent<engine::TextLabel>();
    auto* d = director(o);
    // Three steps reach 0.375, where "Hello" is at full weight.
    for (int i = 0; i < 3; ++i) world.frame();
    ASSERT_EQ(label->text(), "Hello");
    d->stop();
    world.frame();
    EXPECT_EQ(label->text(), "Hello");
    EXPECT_EQ(label->color, Color(1, 1, 0, 1));

    d->play();
    // Eight steps from 0 reach 1.0, inside "World". Had play() carried on from 0.375, the playhead
    // would be at 1.375, where the label is empty.
    for (int i = 0; i < 8; ++i) world.frame();
    ASSERT_EQ(label->text(), "World");
    // Deactivating the director, like stopping it, ends the writes without a last one that clears
    // the label.
    d->object().setActive(false);
    world.frame();
    EXPECT_EQ(label->text(), "World");
}

TEST_F(SubtitlePlayback, ATrackBoundToSomethingElseLeavesLabelsAlone) {
    engine::Object* picture = world.createObject("Picture");
    picture->addComponent<engine::Image>();
    engine::Object* o = world.createObject("Subtitle");
    auto* label = o->addComponent<engine::TextLabel>();
    label->setText("untouched");
    director(picture);
    // Four steps reach 0.5, by when "Hello" would have been written to a bound label.
    for (int i = 0; i < 4; ++i) world.frame();
    EXPECT_EQ(label->text(), "untouched");
    // The mismatched binding must be passed over quietly, not merely survive as a recorded fault.
    EXPECT_EQ(world.faultCount(), 0);
}

} // namespace
