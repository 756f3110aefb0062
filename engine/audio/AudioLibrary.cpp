// engine/audio/AudioLibrary.cpp — folder listing, file reading and the clip cache.
#include "engine/audio/AudioLibrary.hpp"

#include "engine/audio/WavHeader.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/AssetFile.hpp"

#include <algorithm>
#include <cstdio>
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
        if (file.size() > extension.size() && file.ends_with(extension))
            names_.push_back(file.substr(0, file.size() - extension.size()));
    }
    std::sort(names_.begin(), names_.end());
}

bool AudioLibrary::has(std::string_view name) const {
    return std::binary_search(names_.begin(), names_.end(), name);
}

AudioClip AudioLibrary::clip(std::string_view name) const {
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    const std::string key(name);
    AudioClip loadedClip = load(key);
    cache_.emplace(key, loadedClip);
    return loadedClip;
}

std::vector<AudioClip> AudioLibrary::loaded() const {
    std::vector<AudioClip> clips;
    for (const auto& [name, c] : cache_)
        if (!c.empty()) clips.push_back(c);
    return clips;
}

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
    std::string file, readError;
    switch (readAssetFile(path.string(), file, &readError)) {
    case AssetRead::ok:
        break;
    case AssetRead::missing:
    case AssetRead::unreadable:
    case AssetRead::tooLarge: // no limit is asked for here
        Log::error("audio: clip " + inQuotes(name) + " cannot be read: " + path.string() + " (" + readError +
                   ")");
        return {};
    }
    std::vector<std::uint8_t> bytes(file.begin(), file.end());

    std::string why;
    const auto header = WavHeader::parse(bytes, why);
    if (!header) {
        Log::error("audio: clip " + inQuotes(name) + " cannot be read: " + path.string() + ": " + why);
        return {};
    }
    if (header->truncated)
        Log::warning("audio: clip " + inQuotes(name) + " is cut short: " + path.string() +
                     " ends inside its sample data; it plays the " + seconds(header->durationSeconds()) +
                     " that are there");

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
