// tests/engine/render/RendererTest.cpp — frames from an offscreen GL ES context, checked against a reviewed
// screenshot.
//
// The reference is tests/references/render/reference/scene_640x360.png. To make a new one after a
// deliberate change, run with VILLAGE_UPDATE_REFERENCES=1, then look at the image before committing.
#include "engine/render/Renderer.hpp"

#include "engine/core/Log.hpp"
#include "engine/math/Quat.hpp"
#include "engine/render/MaterialLibrary.hpp"
#include "engine/render/Primitives.hpp"
#include "tests/engine/render/DrawingWindow.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

using namespace engine;

// Mesa and libdbus keep allocations alive past their unloading at exit, which LeakSanitizer reports
// with stacks it cannot symbolise; in a binary that makes a GL context those drown out any real
// leak, so sanitizer builds of it check memory errors and undefined behaviour only.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

const std::string testAssets = std::string(VILLAGE_SOURCE_DIR) + "/tests/references/render";
const std::string referencePath = testAssets + "/reference/scene_640x360.png";
constexpr int width = 640;
constexpr int height = 360;

// What the scene holds; each test variant leaves one part out.
struct SceneParts {
    bool box = true;
    bool plane = true;
    bool planeOffset = true;
    bool title = true;
    bool bar = true;
    bool dial = true;
    bool button = true;
    bool buttonLabel = true;
};

// Screen areas of the parts (2D ones exactly as drawn; 3D ones from the projection).
struct Region {
    const char* name;
    PixelRect rect;
};

const Vec3 cameraPosition{0.0f, 2.4f, -5.0f};
const Vec3 boxPosition{-1.3f, 0.5f, 0.6f};

Mat4 viewMatrix() {
    Quat look = Quat::lookRotation((Vec3{0.0f, 0.4f, 0.5f} - cameraPosition).normalized());
    return Mat4::trs(cameraPosition, look, Vec3::one()).inverse();
}
Mat4 projectionMatrix() {
    return Mat4::perspective(55.0f, float(width) / float(height), 0.1f, 100.0f);
}
Mat4 boxModel() {
    return Mat4::trs(boxPosition, Quat::euler(0, 35, 0), Vec3::one());
}

// The screen rectangle covering `corners` under the test camera.
PixelRect project(const std::vector<Vec3>& corners) {
    Mat4 vp = projectionMatrix() * viewMatrix();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec3 c : corners) {
        Vec3 ndc = vp.transformPoint(c);
        float x = (ndc.x * 0.5f + 0.5f) * float(width), y = (0.5f - ndc.y * 0.5f) * float(height);
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

const PixelRect titlePanel{16, 14, 380, 48};
const PixelRect barTrack{420, 20, 200, 22};
const PixelRect dialRect{574, 56, 48, 48};
const PixelRect buttonRect{250, 286, 140, 52};

std::vector<Region> regions() {
    std::vector<Vec3> box;
    for (int i = 0; i < 8; ++i)
        box.push_back(
            boxModel().transformPoint({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f}));
    // The far part of the plane, clear of the box and the button.
    PixelRect planeFar = project({{0.4f, 0, 1.2f}, {2.8f, 0, 1.2f}, {0.4f, 0, 2.9f}, {2.8f, 0, 2.9f}});
    return {{"box", project(box)},
            {"plane", planeFar},
            {"title", titlePanel},
            {"bar", barTrack},
            {"dial", dialRect},
            {"button", buttonRect},
            {"button label", {buttonRect.x + 30, buttonRect.y + 10, 80, 32}}};
}

void drawScene(Renderer& r, const SceneParts& parts, MaterialLibrary& materials) {
    static const MeshData boxMesh = makeBox();
    static const MeshData planeMesh = makePlane(6, 6);
    MeshHandle box = r.uploadMesh(boxMesh);
    MeshHandle plane = r.uploadMesh(planeMesh);

    const Color sky{0.55f, 0.70f, 0.88f, 1.0f};
    r.beginFrame(sky);
    r.setCamera(viewMatrix(), projectionMatrix(), cameraPosition);
    r.setLight({{0.5f, -1.0f, 0.8f}, {1.0f, 0.95f, 0.85f, 1}, {0.30f, 0.32f, 0.38f, 1}});
    r.setFog({true, sky, 6.0f, 14.0f});

    Material ground = *materials.get("ground");
    if (!parts.planeOffset) ground.textureOffset = {};
    if (parts.plane) r.drawMesh(plane, Mat4::identity(), ground);
    if (parts.box) r.drawMesh(box, boxModel(), *materials.get("crate"));

    if (parts.title) {
        r.drawRoundedRect(titlePanel, 12, {0.05f, 0.08f, 0.15f, 0.75f});
        TextStyle title;
        title.size = 26;
        title.bold = true;
        title.vertical = VerticalAlign::middle;
        title.horizontal = HorizontalAlign::center;
        r.drawText("Village Rush \xE2\x80\x94 1250 \xE2\x82\xAC", titlePanel, title);
    }
    if (parts.bar) {
        r.drawRoundedRect(barTrack, 6, {0.1f, 0.1f, 0.1f, 0.8f});
        PixelRect inner{barTrack.x + 3, barTrack.y + 3, barTrack.width - 6, barTrack.height - 6};
        r.drawImage(inner, "ui/bar", Color::white(),
                    {ImageFillMethod::horizontal, 0.5f, ImageFillOrigin::left, true});
    }
    if (parts.dial)
        r.drawImage(dialRect, "ui/icons/disc", Color::white(),
                    {ImageFillMethod::radial360, 0.7f, ImageFillOrigin::top, true}, true);
    if (parts.button) {
        // A disabled button: the sprite and its label tinted grey and half faded.
        r.drawImage(buttonRect, "ui/button", {0.78f, 0.78f, 0.78f, 0.5f});
        if (parts.buttonLabel) {
            TextStyle label;
            label.size = 28;
            label.bold = true;
            label.color = {0.35f, 0.35f, 0.35f, 0.7f};
            label.horizontal = HorizontalAlign::center;
            label.vertical = VerticalAlign::middle;
            r.drawText("Play", buttonRect, label);
        }
    }
    r.endFrame();
    r.releaseMesh(box);
    r.releaseMesh(plane);
}

// Whole-frame and per-part comparison: a rasteriser that moves an edge by a pixel changes a few
// pixels by a lot, so the limits are on the share of pixels off by more than the tolerance. Each
// part is checked on its own too, so a small part (a label) cannot hide in a large frame.
constexpr int channelTolerance = 24;
constexpr float frameLimit = 0.004f;
constexpr float regionLimit = 0.02f;

std::string mismatch(const Picture& actual, const Picture& reference) {
    std::string why;
    float whole = compareImages(actual, reference, channelTolerance);
    if (whole > frameLimit) why += "frame differs in " + std::to_string(whole * 100) + "% of pixels; ";
    for (const Region& reg : regions()) {
        int x = int(reg.rect.x), y = int(reg.rect.y), w = int(reg.rect.width + 1),
            h = int(reg.rect.height + 1);
        float part = compareImages(actual.crop(x, y, w, h), reference.crop(x, y, w, h), channelTolerance);
        if (part > regionLimit)
            why += std::string(reg.name) + " differs in " + std::to_string(part * 100) + "%; ";
    }
    return why;
}

class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WindowSettings ws = drawingWindowSettings(width, height);
        window = Window::open(ws).release();
        ASSERT_NE(window, nullptr);
        renderer = Renderer::create(*window, testAssets, VILLAGE_FONT_DIR).release();
        ASSERT_NE(renderer, nullptr);
        std::printf("video driver %s, %d samples, GL_VERSION %s, GL_RENDERER %s\n",
                    window->videoDriver().c_str(), window->multisamples(), renderer->glVersion().c_str(),
                    renderer->glRenderer().c_str());
    }
    static void TearDownTestSuite() {
        delete renderer; // before its window: it frees GL objects on the window's context
        delete window;
        renderer = nullptr;
        window = nullptr;
    }
    void SetUp() override {
        if (!renderer) GTEST_SKIP() << "no GL context";
        Material ground;
        ground.mainTexture = "checker";
        ground.textureScale = {3, 3};
        ground.textureOffset = {0.25f, 0.0f};
        materials.define("ground", ground);
        Material crate;
        crate.color = {0.85f, 0.30f, 0.20f, 1.0f};
        materials.define("crate", crate);
    }

    Picture render(const SceneParts& parts = {}) {
        drawScene(*renderer, parts, materials);
        return renderer->readPixels();
    }

    // Raw owners: gtest's suite hooks are static, and the renderer must go before the window.
    static inline Window* window = nullptr;
    static inline Renderer* renderer = nullptr;
    MaterialLibrary materials;
};

} // namespace

TEST_F(RendererTest, TheSceneMatchesTheReviewedScreenshot) {
    Picture frame = render();
    ASSERT_EQ(frame.width, width);
    ASSERT_EQ(frame.height, height);
    const char* update = std::getenv("VILLAGE_UPDATE_REFERENCES");
    if (update && std::string_view(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(referencePath).parent_path());
        ASSERT_TRUE(frame.savePng(referencePath));
        std::printf("wrote %s: look at it before committing\n", referencePath.c_str());
        return;
    }
    std::optional<Picture> reference = Picture::loadPng(referencePath);
    ASSERT_TRUE(reference) << "no reference: run once with VILLAGE_UPDATE_REFERENCES=1 and review it";
    std::string why = mismatch(frame, *reference);
    if (!why.empty()) {
        std::string actualPath =
            (std::filesystem::path(::testing::TempDir()) / "scene_640x360.actual.png").string();
        frame.savePng(actualPath);
        ADD_FAILURE() << why << "\nthis run's frame: " << actualPath;
    }
}

TEST_F(RendererTest, TheComparisonCatchesAnyMissingPart) {
    std::optional<Picture> reference = Picture::loadPng(referencePath);
    if (!reference) GTEST_SKIP() << "no reference yet";
    struct Case {
        const char* what;
        bool SceneParts::*part;
        const char* region; // the part whose check must fail
    };
    const Case cases[] = {
        {"the box", &SceneParts::box, "box"},
        {"the plane", &SceneParts::plane, "plane"},
        {"the plane's texture offset", &SceneParts::planeOffset, "plane"},
        {"the title panel", &SceneParts::title, "title"},
        {"the half-filled bar", &SceneParts::bar, "bar"},
        {"the radial dial", &SceneParts::dial, "dial"},
        {"the disabled button", &SceneParts::button, "button"},
        {"only the button's label", &SceneParts::buttonLabel, "button label"},
    };
    for (const Case& c : cases) {
        SceneParts parts;
        parts.*c.part = false;
        std::string why = mismatch(render(parts), *reference);
        EXPECT_NE(why.find(std::string(c.region) + " differs"), std::string::npos)
            << "without " << c.what << " the comparison said: " << (why.empty() ? "nothing" : why);
    }
}

TEST_F(RendererTest, ReadPixelsGivesRowsTopFirst) {
    renderer->beginFrame(Color::black());
    renderer->drawImage({0, 0, 20, 10}, "", {1, 0, 0, 1});
    renderer->endFrame();
    Picture frame = renderer->readPixels();
    const std::uint8_t* topLeft = frame.at(5, 5);
    const std::uint8_t* bottomLeft = frame.at(5, height - 5);
    EXPECT_EQ((std::array{topLeft[0], topLeft[1], topLeft[2], topLeft[3]}),
              (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ((std::array{bottomLeft[0], bottomLeft[1], bottomLeft[2]}),
              (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST_F(RendererTest, MissingAssetsDrawTheCheckerAfterOneErrorLineEach) {
    LogCapture log;
    MeshHandle box = renderer->uploadMesh(makeBox());
    Material lost;
    lost.mainTexture = "no_such_texture";
    for (int frame = 0; frame < 3; ++frame) {
        renderer->beginFrame(Color::black());
        renderer->setCamera(viewMatrix(), projectionMatrix(), cameraPosition);
        renderer->drawMesh(box, boxModel(), lost);
        renderer->drawImage({400, 100, 64, 64}, "ui/no_such_sprite", Color::white());
        renderer->endFrame();
    }
    Picture shot = renderer->readPixels();
    renderer->releaseMesh(box);
    EXPECT_EQ(log.count("no_such_texture"), 1);
    EXPECT_EQ(log.count("missing sprite \"ui/no_such_sprite\""), 1);
    EXPECT_EQ(log.lines().size(), 2u);
    // The checker's magenta squares show where the sprite would be.
    const std::uint8_t* p = shot.at(400 + 8, 100 + 8);
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[1], 60);
    EXPECT_GT(p[2], 200);
}

// A texture drawn in the UI (a button's shine): the offset shifts it, the edges clamp instead of
// repeating, and rounded corners cut it. halves.png is red on its left half, blue on its right.
TEST_F(RendererTest, AUiTextureShiftsByItsOffsetClampsAtTheEdgesAndRoundsItsCorners) {
    auto colourAt = [](const Picture& p, int x, int y) {
        const std::uint8_t* px = p.at(x, y);
        return std::array<std::uint8_t, 3>{px[0], px[1], px[2]};
    };
    const std::array<std::uint8_t, 3> red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0};
    struct Case {
        float offset;
        std::array<std::uint8_t, 3> left, right;
    };
    for (const Case& c : {Case{0.0f, red, blue}, Case{0.5f, blue, blue}, Case{-0.5f, red, red}}) {
        renderer->beginFrame(Color::black());
        renderer->drawTexture({100, 100, 200, 80}, "halves", Color::white(), {1, 1}, {c.offset, 0}, {}, 20);
        renderer->endFrame();
        Picture shot = renderer->readPixels();
        EXPECT_EQ(colourAt(shot, 140, 140), c.left) << "offset " << c.offset;
        EXPECT_EQ(colourAt(shot, 260, 140), c.right) << "offset " << c.offset;
        EXPECT_EQ(colourAt(shot, 101, 101), black) << "the rounded corner is cut off";
    }
}
