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

namespace {
// For each pixel of a side of `to` pixels taken from one of `from`: the source pixels it covers and
// their weights (the share of its area each covers), summing to 1. Three always do: halving a side
// of 2k + 1 gives spans of 2 + 1/k pixels, the i-th starting i/k into a pixel, so it ends at most
// 2 + (i + 1)/k <= 3 pixels past that pixel's start (a side of 3 gives one span of exactly 3).
struct Tap {
    int first = 0;
    float weights[3] = {0, 0, 0};
};

std::vector<Tap> taps(int from, int to) {
    std::vector<Tap> out(static_cast<std::size_t>(to));
    const double scale = double(from) / double(to); // 1 when the side is already 1, else 2 up to 3
    for (int i = 0; i < to; ++i) {
        const double begin = i * scale, end = (i + 1) * scale;
        Tap& t = out[std::size_t(i)];
        t.first = int(std::floor(begin));
        for (int k = 0; k < 3; ++k) {
            const double lo = std::max(begin, double(t.first + k)),
                         hi = std::min(end, double(t.first + k + 1));
            if (hi > lo && t.first + k < from) t.weights[k] = float((hi - lo) / scale);
        }
    }
    return out;
}
} // namespace

Picture Picture::nextMipLevel() const {
    Picture out;
    if (empty()) return out;
    out.width = std::max(width / 2, 1);
    out.height = std::max(height / 2, 1);
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    const std::vector<Tap> across = taps(width, out.width), down = taps(height, out.height);
    for (int y = 0; y < out.height; ++y) {
        const Tap& ty = down[std::size_t(y)];
        for (int x = 0; x < out.width; ++x) {
            const Tap& tx = across[std::size_t(x)];
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < 3; ++j) {
                if (ty.weights[j] == 0.0f) continue;
                for (int i = 0; i < 3; ++i) {
                    const float w = tx.weights[i] * ty.weights[j];
                    if (w == 0.0f) continue;
                    const std::uint8_t* p = at(tx.first + i, ty.first + j);
                    for (int c = 0; c < 4; ++c) sum[c] += w * float(p[c]);
                }
            }
            std::uint8_t* q = out.at(x, y);
            for (int c = 0; c < 4; ++c) q[c] = std::uint8_t(std::clamp(std::lround(sum[c]), 0L, 255L));
        }
    }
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
