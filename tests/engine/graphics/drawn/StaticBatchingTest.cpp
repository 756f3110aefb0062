// tests/engine/graphics/drawn/StaticBatchingTest.cpp — repeated still meshes draw as one instanced call,
// look the same as drawn one by one, and leave their batch when they move.
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/graphics/Materials.hpp"
#include "engine/graphics/MeshRenderer.hpp"
#include "engine/graphics/SceneGraphics.hpp"
#include "engine/graphics/SceneRenderer.hpp"
#include "engine/graphics/StaticBatches.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/engine/render/DrawingWindow.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace engine;

// Mesa keeps allocations past its unloading at exit: see tests/engine/render/RendererTest.cpp.
extern "C" const char* __asan_default_options() {
    // AddressSanitizer calls this function by name at startup. The option switches off leak
    // detection for the whole test program, while its other checks stay on.
    return "detect_leaks=0";
}

namespace {

constexpr int width = 320;
constexpr int height = 180;
constexpr int still = StaticBatches::stillFrames;
// Inside one ground cell, whichever way a box is put from it: cells split batches.
constexpr float centre = StaticBatches::cellSize / 2;

// The boxes of a case share mesh, height and depth and differ in these fields alone, so these
// decide which of them can be drawn together.
struct Box {
    float x;              // from the centre
    std::string material; // "" is the default white one
    Color tint = Color::white();
};

// The counts read as draws, batches and placements batched. {2, 1, 3} means two draw calls, one of
// them a batch holding three boxes and the other a single box.
struct Case {
    const char* name;
    std::vector<Box> boxes;
    int moving = -1;       // the box moved every frame from the first after it settled
    DrawCounts settled;    // once every box has held still long enough
    DrawCounts whileMoved; // while `moving` moves
};

// A batch needs at least two boxes of the same material and tint. When one of four moves, three
// stay batched and the mover draws alone, {2, 1, 3}; when one of two moves, the other is left
// alone and no batch remains, {2, 0, 0}.
const Case cases[] = {
    {"four of one look are one batch", {{-3, "a"}, {-1, "a"}, {1, "a"}, {3, "a"}}, -1, {1, 1, 4}, {}},
    {"a lone box draws on its own", {{0, "a"}}, -1, {1, 0, 0}, {}},
    {"two looks are two batches", {{-3, "a"}, {-1, "b"}, {1, "a"}, {3, "b"}}, -1, {2, 2, 4}, {}},
    {"a tint apart draws on its own",
     {{-3, "a"}, {-1, "a"}, {1, "a"}, {3, "a", {1, 0.5f, 0.5f, 1}}},
     -1,
     {2, 1, 3},
     {}},
    {"translucent boxes keep their own draws",
     {{-3, "glass"}, {-1, "glass"}, {1, "glass"}},
     -1,
     {3, 0, 0},
     {}},
    {"a moved box leaves its batch", {{-3, "a"}, {-1, "a"}, {1, "a"}, {3, "a"}}, 2, {1, 1, 4}, {2, 1, 3}},
    {"the last but one moved ends the batch", {{-1, "a"}, {1, "a"}}, 0, {1, 1, 2}, {2, 0, 0}},
};

// The window and renderer are made once for all cases, while the world, its lists and the scene
// renderer are new for each. Batches and stillness counts therefore do not carry over from one
// case to the next.
class StaticBatchingTest : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        WindowSettings ws = drawingWindowSettings(width, height);
        // Ownership moves to raw static pointers so that the teardown can choose the moment and
        // order of deletion.
        window = Window::open(ws).release();
        // Leaving the renderer null is the sign by which each test skips itself.
        if (!window) return;
        renderer = Renderer::create(*window, std::string(VILLAGE_SOURCE_DIR) + "/tests/references/render",
                                    VILLAGE_FONT_DIR)
                       .release();
    }
    static void TearDownTestSuite() {
        delete renderer; // before its window
        delete window;
        // Cleared so that, if the suite is set up again in the same process and no window opens,
        // the null check still holds.
        renderer = nullptr;
        window = nullptr;
    }
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the body may use the
        // renderer without a check.
        if (!renderer) GTEST_SKIP() << "no GL context";
        Material a;
        a.color = {0.8f, 0.3f, 0.2f, 1.0f};
        Materials::library().define("a", a);
        Material b;
        b.color = {0.2f, 0.6f, 0.3f, 1.0f};
        Materials::library().define("b", b);
        Material glass;
        // The alpha of 0.5 is what makes this material translucent and keeps its boxes out of
        // batches.
        glass.color = {0.6f, 0.8f, 1.0f, 0.5f};
        Materials::library().define("glass", glass);
        Object* eye = world.createObject("Eye");
        eye->transform().setPosition({centre, 2, -8});
        eye->transform().lookAt({centre, 0, 0});
        eye->addComponent<Camera>();
    }

    Object* box(const Box& b) {
        Object* o = world.createObject("Box");
        o->transform().setPosition({centre + b.x, 0, 0});
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = "box";
        r->material.name = b.material;
        r->color = b.tint;
        return o;
    }

    // One frame drawn as the window loop draws it; what it asked of the GPU.
    DrawCounts frame() {
        renderer->beginFrame(SceneRenderer::clearColor(&scene));
        drawer->draw(scene);
        renderer->endFrame();
        // Asked for after the frame has ended, when its counts are complete.
        return renderer->lastFrameDraws();
    }

    static inline Window* window = nullptr;
    static inline Renderer* renderer = nullptr;
    World world;
    SceneGraphics scene{world};
    // Member initialisers run before SetUp gets the chance to skip, so a missing renderer must be
    // handled here and not dereferenced.
    std::unique_ptr<SceneRenderer> drawer = renderer ? std::make_unique<SceneRenderer>(*renderer) : nullptr;
};

// Compares field by field, so a failure names the count that is off and the stage of the test.
void expectCounts(const DrawCounts& got, const DrawCounts& want, const char* when) {
    EXPECT_EQ(got.draws, want.draws) << when << ": draws";
    EXPECT_EQ(got.batches, want.batches) << when << ": batches";
    EXPECT_EQ(got.batched, want.batched) << when << ": placements batched";
}

} // namespace

TEST_P(StaticBatchingTest, RepeatedStillMeshesAreOneDrawAndAMovedOneLeavesItsBatch) {
    const Case& c = GetParam();
    std::vector<Object*> boxes;
    for (const Box& b : c.boxes) boxes.push_back(box(b));

    const DrawCounts first = frame();
    EXPECT_EQ(first.draws, static_cast<int>(c.boxes.size())) << "not yet still: one draw each";
    EXPECT_EQ(first.batches, 0);
    // Kept from the frame without batches as the reference for the batched one; no picture is
    // stored on disk for this.
    const Picture oneByOne = renderer->readPixels();
    // The settled counts are read one frame after these, so every box has been still for the
    // required number of frames by then.
    for (int f = 0; f < still; ++f) frame();
    expectCounts(frame(), c.settled, "settled");
    // Exact pixel equality: batching may not change rounding, order or lighting even slightly.
    EXPECT_TRUE(renderer->readPixels().pixels == oneByOne.pixels) << "batched, the picture is the same";
    if (c.moving < 0) return;

    Transform& moved = boxes[static_cast<std::size_t>(c.moving)]->transform();
    for (int f = 0; f < 3; ++f) {
        // Each of the three frames adds 0.1 to the height, so the box moves again before each draw
        // and ends 0.3 above its start. The others must stay batched meanwhile.
        moved.setPosition(moved.position() + Vec3{0, 0.1f, 0});
        expectCounts(frame(), c.whileMoved, "moving");
    }
    for (int f = 0; f < still; ++f) frame();
    expectCounts(frame(), c.settled, "still again: back in its batch");
}

// GoogleTest accepts letters, digits and underscores in a case name, so other characters are
// replaced: "a lone box draws on its own" becomes a_lone_box_draws_on_its_own. Two case names must
// not become equal this way.
INSTANTIATE_TEST_SUITE_P(Cases, StaticBatchingTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });
