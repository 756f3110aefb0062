// engine/render/ImageIo.cpp — PNG decoding and encoding through stb_image and stb_image_write.
// stb appears in this file only; its implementations come from the system's libstb.
#include "engine/core/Log.hpp"
#include "engine/platform/AssetFile.hpp"
#include "engine/render/Picture.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <limits>

namespace engine {

namespace {
// stb takes an int length; no image of this game comes near it.
bool fitsStb(const std::string& bytes) {
    // The size is checked as size_t before callers cast it to int; a length above the int range
    // would not survive that cast.
    return bytes.size() <= std::size_t(std::numeric_limits<int>::max());
}
} // namespace

std::optional<Picture> Picture::loadPng(const std::string& path) {
    std::string bytes, readError;
    // The read result is tested first, so the size test runs only on bytes that did arrive. The
    // message below takes an empty readError to mean the size case.
    if (readAssetFile(path, bytes, &readError) != AssetRead::ok || !fitsStb(bytes)) {
        Log::error("render: cannot read image \"" + path +
                   "\": " + (readError.empty() ? std::string("too large") : readError));
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels, so grey or RGB files also arrive as RGBA. channels
    // receives the file's own count and must not be used to size the buffer.
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()),
                                          &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        Log::error("render: cannot read image \"" + path + "\": " + (why ? why : "unknown reason"));
        return std::nullopt;
    }
    Picture img;
    img.width = w;
    img.height = h;
    // Widening each side first keeps the product out of int arithmetic.
    img.pixels.resize(std::size_t(w) * std::size_t(h) * 4);
    std::memcpy(img.pixels.data(), data, img.pixels.size());
    stbi_image_free(data);
    return img;
}

bool Picture::savePng(const std::string& path) const {
    // stb reads height rows of width * 4 bytes straight from the vector, so a pixel array of
    // another length must not reach it.
    if (empty() || pixels.size() != std::size_t(width) * std::size_t(height) * 4) {
        Log::error("render: cannot write image \"" + path + "\": the image is empty");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
        Log::error("render: cannot write image \"" + path + "\"");
        return false;
    }
    return true;
}

// Has stb parse the header only, so no pixels are decoded, though the whole file is still read.
// Failure is reported by the return value alone, with no log line.
bool Picture::readSize(const std::string& path, int& width, int& height) {
    std::string bytes;
    if (readAssetFile(path, bytes) != AssetRead::ok || !fitsStb(bytes)) return false;
    int channels = 0;
    return stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &width,
                                 &height, &channels) != 0;
}

} // namespace engine
