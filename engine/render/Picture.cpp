// engine/render/Picture.cpp — in-memory picture helpers; the file formats are in ImageIo.cpp.
#include "engine/render/Picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {
std::uint8_t toByte(float c) {
    return std::uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

void put(Picture& img, int x, int y, Color c) {
    std::uint8_t* p = img.at(x, y);
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}
} // namespace

Picture Picture::filled(int width, int height, Color color) {
    return checker(width, height, std::max(width, height) + 1, color, color);
}

Picture Picture::checker(int width, int height, int cell, Color a, Color b) {
    Picture img;
    img.width = std::max(width, 0);
    img.height = std::max(height, 0);
    img.pixels.resize(std::size_t(img.width) * std::size_t(img.height) * 4);
    cell = std::max(cell, 1);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) put(img, x, y, ((x / cell + y / cell) % 2 == 0) ? a : b);
    return img;
}

Picture Picture::crop(int x, int y, int w, int h) const {
    int x0 = std::clamp(x, 0, width), y0 = std::clamp(y, 0, height);
    int x1 = std::clamp(x + w, x0, width), y1 = std::clamp(y + h, y0, height);
    Picture out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    for (int row = 0; row < out.height; ++row)
        std::copy_n(at(x0, y0 + row), std::size_t(out.width) * 4, out.at(0, row));
    return out;
}

float compareImages(const Picture& a, const Picture& b, int tolerance) {
    if (a.width != b.width || a.height != b.height) return 1.0f;
    if (a.empty()) return 0.0f;
    std::size_t differing = 0;
    std::size_t count = std::size_t(a.width) * std::size_t(a.height);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = a.pixels.data() + i * 4;
        const std::uint8_t* q = b.pixels.data() + i * 4;
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(p[c]) - int(q[c])) > tolerance) {
                ++differing;
                break;
            }
    }
    return float(double(differing) / double(count));
}

} // namespace engine
