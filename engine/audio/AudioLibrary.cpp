// engine/audio/AudioLibrary.cpp — folder listing, file reading and the clip cache.
#include "engine/audio/AudioLibrary.hpp"

#include "engine/audio/WavHeader.hpp"
#include "engine/core/Log.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

constexpr std::string_view extension = ".wav";

std::string inQuotes(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", s);
    return text;
}

} // namespace

// A folder that cannot be listed does not stop construction: the reason is kept, the name list
// stays empty, and load() reports it when a clip is first asked for.
AudioLibrary::AudioLibrary(const std::filesystem::path& assetRoot) : folder_(assetRoot / "audio") {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder_, ec);
    if (ec) {
        listingError_ = ec.message();
        return;
    }
    for (const auto& entry : it) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        const std::string file = entry.path().filename().string();
        // The size must be strictly greater, so a file called just ".wav" does not become a clip
        // with an empty name. "Coin.wav" has 8 characters and keeps the first 4, "Coin".
        if (file.size() > extension.size() && file.ends_with(extension))
            names_.push_back(file.substr(0, file.size() - extension.size()));
    }
    // has() does a binary search over this list, so it must be sorted before any lookup; directory
    // order is unspecified.
    std::sort(names_.begin(), names_.end());
}

bool AudioLibrary::has(std::string_view name) const {
    return std::binary_search(names_.begin(), names_.end(), name);
}

// The result of load() is cached even when it is the empty clip, which is what keeps a bad name
// from being read and logged again on each request.
AudioClip AudioLibrary::clip(std::string_view name) const {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    const std::string key(name);
    AudioClip loadedClip = load(key);
    cache_.emplace(key, loadedClip);
    return loadedClip;
}

std::vector<AudioClip> AudioLibrary::loaded() const {
    std::vector<AudioClip> clips;
    // The map iterates in key order, which gives the result its order by name; cached failures are
    // left out.
    for (const auto& [name, c] : cache_)
        if (!c.empty()) clips.push_back(c);
    return clips;
}

// Checks run from the folder to the file's contents, and each failure logs one line and returns at
// once, so a later step can rely on the earlier ones.
AudioClip AudioLibrary::load(const std::string& name) const {
    if (!listingError_.empty()) {
        Log::error("audio: no clip " + inQuotes(name) + ": the clip folder " + folder_.string() +
                   " cannot be listed (" + listingError_ + ")");
        return {};
    }
    if (!has(name)) {
        Log::error("audio: no clip " + inQuotes(name) + " in " + folder_.string() + " (no file " + name +
                   std::string(extension) + "; clip names are case-sensitive)");
        return {};
    }

    const std::filesystem::path path = folder_ / (name + std::string(extension));
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error("audio: clip " + inQuotes(name) + " cannot be read: " + path.string() + " does not open");
        return {};
    }
    // One read of the whole file: a music clip is megabytes, too many for a byte-by-byte iterator.
    in.seekg(0, std::ios::end);
    // tellg gives -1 on failure. The buffer is then left empty and nothing is read, and the size <
    // 0 test below turns it into an error.
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (!bytes.empty())
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read is caught by comparing gcount with the size asked for. A file of zero bytes
    // passes here and goes on to the header parser.
    if (size < 0 || in.bad() ||
        (!bytes.empty() && in.gcount() != static_cast<std::streamsize>(bytes.size()))) {
        Log::error("audio: clip " + inQuotes(name) + " cannot be read: reading " + path.string() + " failed");
        return {};
    }

    std::string why;
    const auto header = WavHeader::parse(bytes, why);
    if (!header) {
        Log::error("audio: clip " + inQuotes(name) + " cannot be read: " + path.string() + ": " + why);
        return {};
    }
    // Truncation is only a warning: the clip is still built and cached, with the duration the
    // header reports.
    if (header->truncated)
        Log::warning("audio: clip " + inQuotes(name) + " is cut short: " + path.string() +
                     " ends inside its sample data; it plays the " + seconds(header->durationSeconds()) +
                     " that are there");

    // Filled in while still mutable; wrapping it in an AudioClip makes it const, and the cache and
    // all callers then share this one object.
    auto data = std::make_shared<AudioClipData>();
    data->name = name;
    data->sampleRate = header->sampleRate;
    data->channels = header->channels;
    data->bitsPerSample = header->bitsPerSample;
    data->frameCount = header->frameCount;
    data->durationSeconds = header->durationSeconds();
    data->fileBytes = std::move(bytes);
    return AudioClip(std::move(data));
}

} // namespace engine
