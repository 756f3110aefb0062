// tests/engine/render/LookPassesTest.cpp — the look's rules on an offscreen GL ES context: the sky and
// ground ambient, blob shadows, the sun's shadow map and the edge smoothing, each at the tiers that
// draw it.
#include "engine/render/Renderer.hpp"

#include "engine/math/Quat.hpp"
#include "engine/render/Primitives.hpp"
#include "tests/engine/render/DrawingWindow.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string_view>

using namespace engine;

// (The binary's sanitizer options are RendererTest.cpp's: no leak check, for Mesa's sake.)

namespace {

constexpr int width = 320;
constexpr int height = 240;

// A camera at `eye` looking along `forward`.
Mat4 view(Vec3 eye, Vec3 forward, Vec3 up = Vec3::up()) {
    return Mat4::trs(eye, Quat::lookRotation(forward, up), Vec3::one()).inverse();
}
Mat4 projection() {
    return Mat4::perspective(50.0f, float(width) / float(height), 0.1f, 100.0f);
}

std::array<int, 3> rgb(const Picture& p, int x, int y) {
    const std::uint8_t* px = p.at(x, y);
    return {px[0], px[1], px[2]};
}

class LookPassesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowSettings ws = drawingWindowSettings(width, height);
        ws.multisamples = 0; // the edges are the smoothing pass's alone
        window = Window::open(ws).release();
        ASSERT_NE(window, nullptr);
        renderer = Renderer::create(*window, std::string(VILLAGE_SOURCE_DIR) + "/tests/references/render",
                                    VILLAGE_FONT_DIR)
                       .release();
        ASSERT_NE(renderer, nullptr);
    }
    static void TearDownTestSuite() {
        delete renderer;
        delete window;
        renderer = nullptr;
        window = nullptr;
    }
    void SetUp() override {
        if (!renderer) GTEST_SKIP() << "no GL context";
        plane = renderer->uploadMesh(makePlane(40, 40));
        box = renderer->uploadMesh(makeBox());
    }
    void TearDown() override {
        if (!renderer) return;
        renderer->releaseMesh(plane);
        renderer->releaseMesh(box);
        renderer->setQuality(defaultQualityTier);
    }

    // The ground seen from 10 m straight above, under `sun`, with `extra` drawn after it.
    template <class Extra>
    Picture groundFromAbove(const DirectionalLight& sun, Extra extra) {
        renderer->beginFrame(Color::black());
        const Vec3 eye{0, 10, 0};
        renderer->setCamera(view(eye, {0, -1, 0}, {0, 0, 1}), projection(), eye);
        renderer->setLight(sun);
        renderer->drawMesh(plane, Mat4::identity(), Material{});
        extra();
        renderer->endFrame();
        return renderer->readPixels();
    }

    static inline Window* window = nullptr;
    static inline Renderer* renderer = nullptr;
    MeshHandle plane, box;
};

} // namespace

// With the sun dark, a surface facing up takes the sky's ambient and one facing down the ground's.
TEST_F(LookPassesTest, TheAmbientComesFromTheSkyAboveAndTheGroundBelow) {
    DirectionalLight sun;
    sun.color = Color::black();
    sun.ambient = {0.8f, 0.0f, 0.0f, 1.0f};
    sun.groundAmbient = {0.0f, 0.0f, 0.6f, 1.0f};
    struct Case {
        const char* what;
        Vec3 eye, forward;
        Mat4 model;
        std::array<int, 3> colour;
    } cases[] = {
        {"the ground's top, seen from above", {0, 5, 0}, {0, -1, 0}, Mat4::identity(), {204, 0, 0}},
        {"a ceiling's underside, seen from below",
         {0, -5, 0},
         {0, 1, 0},
         Mat4::rotation(Quat::euler(180, 0, 0)),
         {0, 0, 153}},
    };
    for (const Case& c : cases) {
        renderer->beginFrame(Color::black());
        renderer->setCamera(view(c.eye, c.forward, {0, 0, 1}), projection(), c.eye);
        renderer->setLight(sun);
        renderer->drawMesh(plane, c.model, Material{});
        renderer->endFrame();
        std::array<int, 3> got = rgb(renderer->readPixels(), width / 2, height / 2);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[std::size_t(i)], c.colour[std::size_t(i)], 2) << c.what;
    }
}

// The disc takes `darkness` of the light at its centre, less towards its rim and none past it.
TEST_F(LookPassesTest, ABlobShadowDarkensTheGroundMostAtItsCentreAndNotPastItsRim) {
    ShadowDisc disc;
    disc.centre = {0, 0, 0};
    disc.across = {2, 0, 0};
    disc.along = {0, 0, 1};
    disc.darkness = 0.5f;
    DirectionalLight sun;
    Picture bare = groundFromAbove(sun, [] {});
    Picture shadowed = groundFromAbove(sun, [&] { renderer->drawShadowDiscs({disc}); });
    const int cx = width / 2, cy = height / 2;
    // 10 m up with a 50-degree view: 240 pixels span about 9.3 m, so a metre is about 26 pixels.
    const int metre = 26;
    const int lit = rgb(bare, cx, cy)[1];
    EXPECT_NEAR(rgb(shadowed, cx, cy)[1], lit * 0.5, 3) << "the centre";
    const int halfway = rgb(shadowed, cx + metre, cy)[1]; // halfway to the rim along `across`
    EXPECT_GT(halfway, lit / 2 + 3);
    EXPECT_LT(halfway, lit - 3);
    EXPECT_EQ(rgb(shadowed, cx + metre * 2 + 8, cy), rgb(bare, cx + metre * 2 + 8, cy)) << "past the rim";
    EXPECT_EQ(rgb(shadowed, cx, cy + metre + 8), rgb(bare, cx, cy + metre + 8))
        << "past the rim along `along`";
}

// A box a metre and a half above the ground, the sun slanting along +x: its shadow falls 1.5 m
// towards +x on the ground, at the tier that maps shadows only.
TEST_F(LookPassesTest, TheSunsShadowMapDarkensWhatTheCasterHidesFromTheSunAtTheHighTierOnly) {
    DirectionalLight sun;
    sun.direction = {1, -1, 0};
    const Mat4 caster = Mat4::translation({0, 1.5f, 0});
    const Vec3 d = sun.direction.normalized();
    const Mat4 lightView = Mat4::trs(-d * 20.0f, Quat::lookRotation(d), Vec3::one()).inverse();
    const Mat4 lightViewProjection = Mat4::orthographic(-10, 10, -10, 10, 0.1f, 60.0f) * lightView;
    const int metre = 26, cy = height / 2;
    // The camera looks down with +z up the picture and +x to the right.
    const int shadowX = width / 2 + int(1.5f * metre), litX = width / 2 - 3 * metre;
    for (QualityTier tier : allQualityTiers()) {
        SCOPED_TRACE(std::string(qualityTierName(tier)));
        renderer->setQuality(tier);
        ASSERT_EQ(renderer->quality(), tier);
        Picture shot = groundFromAbove(sun, [] {});
        renderer->beginFrame(Color::black());
        renderer->beginShadowPass(lightViewProjection);
        renderer->drawShadowCaster(box, caster);
        renderer->endShadowPass();
        const Vec3 eye{0, 10, 0};
        renderer->setCamera(view(eye, {0, -1, 0}, {0, 0, 1}), projection(), eye);
        renderer->setLight(sun);
        renderer->drawMesh(plane, Mat4::identity(), Material{});
        renderer->endFrame();
        shot = renderer->readPixels();
        const int under = rgb(shot, shadowX, cy)[1], open = rgb(shot, litX, cy)[1];
        if (tierMapsShadows(tier))
            EXPECT_LT(under, open * 3 / 4) << "in the box's shadow";
        else
            EXPECT_NEAR(under, open, 2) << "no shadow map at this tier";
    }
}

// A white box tilted on black: without multisampling its edges are pure white or black, until the
// smoothing pass blends them; the 2D drawn after it stays as drawn.
TEST_F(LookPassesTest, TheSmoothingPassBlendsThe3dEdgesAndLeavesThe2dOverThemSharp) {
    Material white;
    white.unlit = true;
    for (QualityTier tier : allQualityTiers()) {
        SCOPED_TRACE(std::string(qualityTierName(tier)));
        renderer->setQuality(tier);
        renderer->beginFrame(Color::black());
        const Vec3 eye{0, 0, -4};
        renderer->setCamera(view(eye, {0, 0, 1}), projection(), eye);
        renderer->drawMesh(box, Mat4::trs({0, 0, 0}, Quat::euler(0, 0, 23), Vec3::one() * 1.5f), white);
        renderer->drawImage({10, 10, 40, 40}, "", Color::white()); // a 2D square, its edges on whole pixels
        renderer->endFrame();
        Picture shot = renderer->readPixels();
        int between = 0;
        for (int y = 60; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int g = rgb(shot, x, y)[1];
                between += g > 20 && g < 235;
            }
        if (tierSmoothsEdges(tier))
            EXPECT_GT(between, 100) << "the tilted edges are blended";
        else
            EXPECT_EQ(between, 0) << "nothing blends the edges at this tier";
        EXPECT_EQ(rgb(shot, 49, 30)[1], 255) << "the square's last column";
        EXPECT_EQ(rgb(shot, 50, 30)[1], 0) << "and the black beside it";
    }
}
