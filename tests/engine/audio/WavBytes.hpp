// tests/engine/audio/WavBytes.hpp — builds WAV files byte by byte for the audio tests, good and broken.
#pragma once
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine::test {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, unsigned v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

inline void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

struct Chunk {
    std::string id;
    Bytes body;
    std::optional<std::uint32_t> declaredSize; // a size field that lies about the body
};

// A RIFF/WAVE file of these chunks, each padded to an even length as the format asks.
inline Bytes riffWave(const std::vector<Chunk>& chunks, const char* riff = "RIFF",
                      const char* wave = "WAVE") {
    Bytes body(wave, wave + 4);
    for (const Chunk& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        put32(body, c.declaredSize.value_or(static_cast<std::uint32_t>(c.body.size())));
        body.insert(body.end(), c.body.begin(), c.body.end());
        if (c.body.size() % 2 == 1) body.push_back(0);
    }
    Bytes file(riff, riff + 4);
    put32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

struct WavFormat {
    int formatTag = 1; // 1 PCM, 3 float, 2 (ADPCM) to test a refusal
    int channels = 1;
    int sampleRate = 22050;
    int bits = 16;
    bool extensible = false; // wrap the tag in WAVE_FORMAT_EXTENSIBLE
    int blockAlign = -1;     // -1: the right one
};

inline Chunk fmtChunk(const WavFormat& f) {
    Chunk c{"fmt ", {}, {}};
    const int align = f.blockAlign >= 0 ? f.blockAlign : f.channels * f.bits / 8;
    put16(c.body, f.extensible ? 0xFFFE : unsigned(f.formatTag));
    put16(c.body, unsigned(f.channels));
    put32(c.body, std::uint32_t(f.sampleRate));
    put32(c.body, std::uint32_t(f.sampleRate * align));
    put16(c.body, unsigned(align));
    put16(c.body, unsigned(f.bits));
    if (f.extensible) {
        put16(c.body, 22);
        put16(c.body, unsigned(f.bits));
        put32(c.body, 0); // channel mask
        put16(c.body, unsigned(f.formatTag));
        static const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        c.body.insert(c.body.end(), guidTail, guidTail + 14);
    }
    return c;
}

// A quiet sine: real samples, so the mixer has something to decode.
inline Chunk dataChunk(const WavFormat& f, std::int64_t frames) {
    Chunk c{"data", {}, {}};
    const int bytesPerSample = f.bits / 8;
    for (std::int64_t i = 0; i < frames; ++i)
        for (int ch = 0; ch < f.channels; ++ch) {
            const int v = static_cast<int>((i % 50) * 40 - 1000);
            for (int k = 0; k < bytesPerSample; ++k)
                c.body.push_back(k == bytesPerSample - 1 ? std::uint8_t(v >> 8) : std::uint8_t(v));
        }
    return c;
}

inline Bytes wavFile(const WavFormat& f, std::int64_t frames) {
    return riffWave({fmtChunk(f), dataChunk(f, frames)});
}

// A 16-bit mono clip lasting `seconds` at 22050 Hz.
inline Bytes wavSeconds(double seconds) {
    return wavFile({}, static_cast<std::int64_t>(std::llround(seconds * 22050)));
}

// An asset root of its own in the temporary folder, removed at the end of the test.
class AssetFolder {
public:
    AssetFolder() {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("village-audio-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "audio");
    }
    ~AssetFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }

    void write(const std::string& file, const Bytes& bytes) const {
        std::ofstream out(root_ / "audio" / file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path root_;
};

} // namespace engine::test
