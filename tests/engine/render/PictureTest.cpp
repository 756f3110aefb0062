// tests/engine/render/ImageTest.cpp — PNG round trips, unreadable files, and the screenshot comparison's
// tolerance.
#include "engine/render/Picture.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

TEST(Picture, APngRoundTripKeepsEveryPixel) {
    // The sides differ, so swapped width and height would be caught, and neither is a multiple of
    // the cell size 3, so the last cells are cut off. The second colour is partly transparent,
    // which checks that alpha and the colour under it both survive.
    Picture img = Picture::checker(13, 7, 3, Color{1, 0.5f, 0, 1}, Color{0, 0, 1, 0.25f});
    std::string path = (std::filesystem::path(::testing::TempDir()) / "roundtrip.png").string();
    ASSERT_TRUE(img.savePng(path));
    std::optional<Picture> back = Picture::loadPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 13);
    EXPECT_EQ(back->height, 7);
    // Compares stored bytes with stored bytes; the rounding of 0.5 and 0.25 already happened when
    // the checker was made.
    EXPECT_EQ(back->pixels, img.pixels);
    int w = 0, h = 0;
    EXPECT_TRUE(Picture::readSize(path, w, h));
    EXPECT_EQ(w, 13);
    EXPECT_EQ(h, 7);
    std::filesystem::remove(path);
}

TEST(Picture, AnUnreadableFileIsOneErrorLineNamingIt) {
    LogCapture log;
    EXPECT_FALSE(Picture::loadPng("/nonexistent/picture.png"));
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix test and the line may
    // go on with a reason.
    EXPECT_EQ(
        log.lines()[0].rfind("engine: error: render: cannot read image \"/nonexistent/picture.png\"", 0), 0u)
        << log.lines()[0];
}

TEST(Picture, CropKeepsThePartInsideTheImage) {
    Picture img = Picture::checker(8, 8, 4, Color::white(), Color::black());
    // From x = 2 only 8 - 2 = 6 of the 10 requested columns exist, so the width shrinks; rows 3
    // and 4 both fit.
    Picture part = img.crop(2, 3, 10, 2); // runs off the right edge
    EXPECT_EQ(part.width, 6);
    EXPECT_EQ(part.height, 2);
    EXPECT_EQ(part.at(0, 0)[0], 255); // (2, 3) is in the white top-left cell
    EXPECT_EQ(part.at(2, 0)[0], 0);   // (4, 3) is in the black cell beside it
}

// One channel's row-major values, for pictures whose other channels do not matter here.
Picture reds(int width, int height, std::vector<int> values) {
    Picture img = Picture::filled(width, height, Color::black());
    // Pixels take four bytes each with red first, hence i * 4. There must be no more than width *
    // height values; pixels without one stay black.
    for (std::size_t i = 0; i < values.size(); ++i) img.pixels[i * 4] = std::uint8_t(values[i]);
    return img;
}

TEST(Picture, EachMipLevelAveragesTheAreaItCovers) {
    struct Case {
        const char* what;
        Picture from;
        int width, height;
        std::vector<int> expected; // red, row-major
    };
    // Each side is halved, rounded down and kept at 1 or more. In the first case the left block is
    // (0 + 100 + 200 + 100) / 4 = 100 and the right (10 + 30 + 50 + 50) / 4 = 35. For 5 into 2,
    // the middle pixel is split between both: (0 + 0 + 100) / 2.5 = 40 and (100 + 100 + 100) / 2.5
    // = 120.
    const Case cases[] = {
        {"2x2 blocks", reds(4, 2, {0, 100, 10, 30, 200, 100, 50, 50}), 2, 1, {100, 35}},
        {"a half rounds up", reds(2, 1, {0, 1}), 1, 1, {1}},
        {"a side of 3 becomes 1, all three averaged", reds(3, 1, {30, 60, 90}), 1, 1, {60}},
        {"5 into 2: two and a half each", reds(5, 1, {0, 0, 200, 100, 100}), 2, 1, {40, 120}},
        {"a side of 1 stays 1", reds(1, 4, {0, 40, 80, 80}), 1, 2, {20, 80}},
        {"1x1 is the last level", reds(1, 1, {77}), 1, 1, {77}},
    };
    for (const Case& c : cases) {
        Picture level = c.from.nextMipLevel();
        ASSERT_EQ(level.width, c.width) << c.what;
        ASSERT_EQ(level.height, c.height) << c.what;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(level.pixels[i * 4], c.expected[i]) << c.what << ", pixel " << i;
            EXPECT_EQ(level.pixels[i * 4 + 3], 255) << c.what << ", alpha of pixel " << i;
        }
    }
    // A picture without pixels has no smaller level, so the result is empty too.
    EXPECT_TRUE(Picture{}.nextMipLevel().empty());
}

TEST(Picture, TheMissingTextureCheckerHalvesExactly) {
    // 4-pixel cells: down to 2x2 every level pixel lies inside one cell, so no colour is blended.
    Picture checker = Picture::checker(8, 8, 4, Color{1, 0, 1, 1}, Color{0.1f, 0.1f, 0.1f, 1});
    // Two halvings take the side from 8 to 4 to 2 and the cells from 4 to 2 to 1, which is why the
    // expected picture is a 2x2 checker with cells of 1.
    Picture level = checker.nextMipLevel().nextMipLevel();
    ASSERT_EQ(level.width, 2);
    EXPECT_EQ(level.pixels, Picture::checker(2, 2, 1, Color{1, 0, 1, 1}, Color{0.1f, 0.1f, 0.1f, 1}).pixels);
}

TEST(CompareImages, CountsPixelsWithAChannelBeyondTheTolerance) {
    Picture a = Picture::filled(10, 10, Color{0.5f, 0.5f, 0.5f, 1});
    struct Case {
        const char* what;
        int channel;
        int delta;
        int pixels;
        float expected;
    };
    // With 100 pixels, each differing pixel adds 0.01. A difference of exactly 8 is still
    // tolerated and 9 is not.
    const Case cases[] = {
        {"identical", 0, 0, 0, 0.0f},
        {"within tolerance", 1, 8, 5, 0.0f},
        {"just beyond, one channel", 2, 9, 1, 0.01f},
        {"beyond, alpha only", 3, -20, 3, 0.03f},
        {"beyond, a quarter", 0, -100, 25, 0.25f},
    };
    for (const Case& c : cases) {
        Picture b = a;
        // Changes one channel in each of the first c.pixels pixels. Mid-grey colour and full alpha
        // leave room for these deltas, so no byte wraps around.
        for (int i = 0; i < c.pixels; ++i) b.pixels[std::size_t(i) * 4 + std::size_t(c.channel)] += c.delta;
        EXPECT_FLOAT_EQ(compareImages(a, b, 8), c.expected) << c.what;
        // Swapping the pictures flips the sign of the difference, which must not change the
        // result.
        EXPECT_FLOAT_EQ(compareImages(b, a, 8), c.expected) << c.what << " (swapped)";
    }
}

TEST(CompareImages, ImagesOfDifferentSizesDifferEverywhere) {
    // A tolerance of 255 accepts any channel difference, so the result of 1 can come only from the
    // sizes.
    EXPECT_EQ(
        compareImages(Picture::filled(4, 4, Color::white()), Picture::filled(4, 5, Color::white()), 255),
        1.0f);
}
