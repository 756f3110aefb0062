// tests/engine/render/SpriteCatalogTest.cpp — sprite names to files and atlas regions, and what a bad asset
// gives.
#include "engine/render/SpriteCatalog.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/Picture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// The root handed to SpriteCatalog, not the sprite folder itself: names resolve below its
// "sprites" folder, so "ui/button" is looked for at sprites/ui/button.png.
const std::string testAssets = std::string(VILLAGE_SOURCE_DIR) + "/tests/references/render";

// The size check has to come first: the sizes are unsigned, so for a tail longer than s the
// subtraction would wrap round to a huge position and compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// An asset root of its own, for atlas files that are broken on purpose.
class ScratchAssets : public ::testing::Test {
protected:
    // The folder carries the running test's name, so two tests of this fixture do not share files.
    // It is cleared first because a run that was killed leaves its folder behind. The 64x32 sheet
    // is the size that the regions in the tests below are judged against.
    void SetUp() override {
        root = std::filesystem::path(::testing::TempDir()) /
               ("sprites-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "sprites");
        ASSERT_TRUE(Picture::filled(64, 32, Color::white()).savePng((root / "sprites/sheet.png").string()));
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The stream is a temporary, so the text is flushed and the file closed by the end of the
    // statement, before a catalogue is built to read it. Each call replaces the previous atlas.
    void writeAtlas(const std::string& text) { std::ofstream(root / "sprites/sheet.atlas.json") << text; }

    std::filesystem::path root;
};

} // namespace

TEST(SpriteCatalog, APlainSpriteIsItsWholeImage) {
    SpriteCatalog sprites(testAssets);
    const SpriteInfo& s = sprites.resolve("ui/button");
    ASSERT_TRUE(s.found);
    EXPECT_TRUE(endsWith(s.imagePath, "/sprites/ui/button.png")) << s.imagePath;
    // A sprite that is no atlas region starts at 0,0 and has the size of its image, here 96x40.
    EXPECT_EQ((std::array{s.x, s.y, s.width, s.height}), (std::array{0, 0, 96, 40}));
}

TEST(SpriteCatalog, TheLastPartOfANameCanBeARegionOfAnAtlas) {
    SpriteCatalog sprites(testAssets);
    // No image has to exist for the full name: "diamond" is looked up as a region of the atlas
    // "ui/icons", which gives the image ui/icons.png and the region's own offset, x 32.
    const SpriteInfo& s = sprites.resolve("ui/icons/diamond");
    ASSERT_TRUE(s.found);
    EXPECT_TRUE(endsWith(s.imagePath, "/sprites/ui/icons.png")) << s.imagePath;
    EXPECT_EQ((std::array{s.x, s.y, s.width, s.height}), (std::array{32, 0, 32, 32}));
}

TEST(SpriteCatalog, AMissingSpriteIsOneErrorLineNamingItHoweverOftenItIsAskedFor) {
    struct Case {
        const char* name;
        const char* mentions;
    };
    // Three ways to miss: no such image in a folder that exists, an atlas that exists but lacks
    // the region, and a name without any folder.
    const Case cases[] = {
        {"ui/nothing", "ui/nothing.png"},
        {"ui/icons/star", "no region \"star\""},
        {"nothing", "sprites/nothing.png"},
    };
    for (const Case& c : cases) {
        // The capture and the catalogue are new for each case, so neither log lines nor remembered
        // misses carry over from the case before.
        LogCapture log;
        SpriteCatalog sprites(testAssets);
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(sprites.resolve(c.name).found) << c.name;
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        // rfind with position 0 can match only at the very start, so this checks that the line
        // begins with the text, where a plain find would accept it anywhere.
        EXPECT_EQ(
            log.lines()[0].rfind(std::string("engine: error: render: missing sprite \"") + c.name + "\"", 0),
            0u)
            << log.lines()[0];
        EXPECT_TRUE(log.contains(c.mentions)) << log.lines()[0];
    }
}

TEST(SpriteCatalog, NamesThatWouldLeaveTheSpriteFolderAreRefused) {
    // "ui//button" and "ui/./button" would reach the existing button.png if handed to the file
    // system, so the refusal has to come from the form of the name and not from a failed open.
    for (const char* name :
         {"../render/textures/checker", "/etc/passwd", "ui//button", "ui/./button", "ui\\button", ""}) {
        LogCapture log;
        SpriteCatalog sprites(testAssets);
        EXPECT_FALSE(sprites.resolve(name).found) << name;
        EXPECT_EQ(log.count("render: bad sprite name"), 1) << name;
    }
}

TEST_F(ScratchAssets, ABrokenAtlasIsReportedOnceWithItsFile) {
    // The text stops inside region "a", so no region can be read. Asking for "a" and then "b" and
    // getting one line shows that the failure is remembered for the atlas, not for each sprite
    // name.
    writeAtlas("{ \"regions\": { \"a\": { \"x\": 0, ");
    LogCapture log;
    SpriteCatalog sprites(root.string());
    EXPECT_FALSE(sprites.resolve("sheet/a").found);
    EXPECT_FALSE(sprites.resolve("sheet/b").found);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(
        log.contains("render: atlas " + (root / "sprites/sheet.atlas.json").string() + ": not valid JSON"))
        << log.lines()[0];
}

TEST_F(ScratchAssets, ABadRegionIsReportedAndTheOthersStillWork) {
    // "good" ends at 32 + 32 = 64, exactly the sheet's right edge, and is accepted; "outside" ends
    // at 40 + 32 = 72 and is not. One bad region must not cost the atlas its other regions.
    writeAtlas(R"({ "regions": { "good": { "x": 32, "y": 0, "w": 32, "h": 32 },
                                 "outside": { "x": 40, "y": 0, "w": 32, "h": 32 },
                                 "fractional": { "x": 0.5, "y": 0, "w": 8, "h": 8 } } })");
    LogCapture log;
    SpriteCatalog sprites(root.string());
    const SpriteInfo& good = sprites.resolve("sheet/good");
    EXPECT_TRUE(good.found);
    EXPECT_TRUE(endsWith(good.imagePath, "/sprites/sheet.png")) << "the image defaults to <atlas>.png";
    EXPECT_FALSE(sprites.resolve("sheet/outside").found);
    EXPECT_FALSE(sprites.resolve("sheet/fractional").found);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("/regions/outside: region 40,0 32x32 is outside the 64x32 image"));
    EXPECT_TRUE(log.contains("/regions/fractional/x: expected a whole number of pixels"));
}

// The atlas's image is a name from asset data like any other: it may not leave the atlas's folder.
TEST_F(ScratchAssets, AnAtlasImageNameThatWouldLeaveItsFolderIsRefused) {
    // The image outside the sprite folder really exists and is large enough for the region, so a
    // case that points at it can fail only because its name is refused.
    std::filesystem::create_directories(root / "outside");
    ASSERT_TRUE(Picture::filled(64, 32, Color::white()).savePng((root / "outside/secret.png").string()));
    std::filesystem::create_directories(root / "sprites/sub");
    ASSERT_TRUE(Picture::filled(64, 32, Color::white()).savePng((root / "sprites/sub/inner.png").string()));
    struct Case {
        std::string image;
        bool found;
    };
    // "sub/../../outside/secret.png" begins inside the folder and climbs out later, so looking at
    // the first part of a name is not enough. "./sheet.png" names an image that exists and is
    // refused for its form alone.
    const Case cases[] = {
        {"../outside/secret.png", false},
        {(root / "outside/secret.png").string(), false}, // absolute
        {"sub/../../outside/secret.png", false},
        {"./sheet.png", false},
        {"sub\\\\inner.png", false}, // a backslash, escaped for the JSON text
        {"", false},
        {"sub/inner.png", true},
        {"sheet.png", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        // The image name is pasted into the JSON as it stands, so a case must already be escaped
        // for JSON.
        writeAtlas(R"({ "image": ")" + c.image +
                   R"(", "regions": { "a": { "x": 0, "y": 0, "w": 8, "h": 8 } } })");
        LogCapture log;
        SpriteCatalog sprites(root.string());
        const SpriteInfo& s = sprites.resolve("sheet/a");
        EXPECT_EQ(s.found, c.found);
        if (c.found) {
            // The message after << is evaluated only when the check fails, and then there is a
            // first line to print.
            EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
            EXPECT_TRUE(endsWith(s.imagePath, "/sprites/" + c.image)) << s.imagePath;
        } else {
            ASSERT_EQ(log.lines().size(), 1u);
            EXPECT_TRUE(log.contains("/image: bad image name")) << log.lines()[0];
        }
    }
}
