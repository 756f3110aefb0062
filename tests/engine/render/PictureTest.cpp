// tests/engine/render/ImageTest.cpp — PNG round trips, unreadable files, and the screenshot comparison's
// tolerance.
#include "engine/render/Picture.hpp"

#include "engine/core/Log.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

TEST(Picture, APngRoundTripKeepsEveryPixel) {
    Picture img = Picture::checker(13, 7, 3, Color{1, 0.5f, 0, 1}, Color{0, 0, 1, 0.25f});
    std::string path = (std::filesystem::path(::testing::TempDir()) / "roundtrip.png").string();
    ASSERT_TRUE(img.savePng(path));
    std::optional<Picture> back = Picture::loadPng(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 13);
    EXPECT_EQ(back->height, 7);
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
    EXPECT_EQ(
        log.lines()[0].rfind("engine: error: render: cannot read image \"/nonexistent/picture.png\"", 0), 0u)
        << log.lines()[0];
}

TEST(Picture, CropKeepsThePartInsideTheImage) {
    Picture img = Picture::checker(8, 8, 4, Color::white(), Color::black());
    Picture part = img.crop(2, 3, 10, 2); // runs off the right edge
    EXPECT_EQ(part.width, 6);
    EXPECT_EQ(part.height, 2);
    EXPECT_EQ(part.at(0, 0)[0], 255); // (2, 3) is in the white top-left cell
    EXPECT_EQ(part.at(2, 0)[0], 0);   // (4, 3) is in the black cell beside it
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
    const Case cases[] = {
        {"identical", 0, 0, 0, 0.0f},
        {"within tolerance", 1, 8, 5, 0.0f},
        {"just beyond, one channel", 2, 9, 1, 0.01f},
        {"beyond, alpha only", 3, -20, 3, 0.03f},
        {"beyond, a quarter", 0, -100, 25, 0.25f},
    };
    for (const Case& c : cases) {
        Picture b = a;
        for (int i = 0; i < c.pixels; ++i) b.pixels[std::size_t(i) * 4 + std::size_t(c.channel)] += c.delta;
        EXPECT_FLOAT_EQ(compareImages(a, b, 8), c.expected) << c.what;
        EXPECT_FLOAT_EQ(compareImages(b, a, 8), c.expected) << c.what << " (swapped)";
    }
}

TEST(CompareImages, ImagesOfDifferentSizesDifferEverywhere) {
    EXPECT_EQ(
        compareImages(Picture::filled(4, 4, Color::white()), Picture::filled(4, 5, Color::white()), 255),
        1.0f);
}
