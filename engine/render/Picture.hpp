// engine/render/Picture.hpp — an RGBA8 picture in memory: PNG in and out, and the screenshot comparison.
#pragma once
#include "engine/math/Color.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Rows run top to bottom, 4 bytes a pixel (r, g, b, a), no padding: pixels.size() == width*height*4.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) {
        return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    }

    static Picture filled(int width, int height, Color color);
    // Squares of `cell` pixels alternating `a` and `b`, starting with `a` at the top-left.
    static Picture checker(int width, int height, int cell, Color a, Color b);
    // The part inside the rectangle (clipped to the image).
    Picture crop(int x, int y, int w, int h) const;
    // The next mipmap level: each side halved, rounded down, at least 1 (GL's level sizes), each pixel
    // the average of the area of this picture it covers (on an odd side, a little over two pixels:
    // parts of three). Channels are averaged independently: give it premultiplied pixels, or colour
    // bleeds out of transparent ones.
    Picture nextMipLevel() const;

    // Reads a PNG (or any picture format the decoder knows) as RGBA8. A missing or unreadable file
    // writes one error line naming it and gives nothing.
    static std::optional<Picture> loadPng(const std::string& path);
    // Writes a PNG; false, with an error line, when it cannot.
    bool savePng(const std::string& path) const;
    // The size stored in a picture file's header, without decoding it; false when unreadable.
    static bool readSize(const std::string& path, int& width, int& height);
};

// The fraction (0..1) of pixels where some channel of `a` and `b` differs by more than `tolerance`
// (0..255). Images of different sizes differ everywhere (1).
float compareImages(const Picture& a, const Picture& b, int tolerance);

} // namespace engine
