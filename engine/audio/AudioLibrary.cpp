// engine/audio/AudioLibrary.cpp — folder listing, file reading and the clip cache.
#include "engine/audio/AudioLibrary.hpp"

#include "engine/audio/OggHeader.hpp"
#include "engine/audio/WavHeader.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/AssetFile.hpp"

#include <algorithm>
#include <cstdio>
#include <map>
#include <system_error>

namespace engine {

namespace {

// Lists one folder of WAV and Ogg files when built, then reads a clip's file the first time its
// name is asked for. A lookup goes through the cache; on a miss the name is checked against the
// listing, the file is read whole, and its header is parsed for format and length while the
// samples stay encoded. A failure on that path is logged and gives the empty clip, which is cached
// like any other. Files added to the folder after the listing are not seen.
constexpr std::string_view wavExtension = ".wav";
constexpr std::string_view oggExtension = ".ogg";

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
    // Not logged here: load() writes the reason once a clip is asked for, so an unused library
    // causes no error line.
    if (ec) {
        listingError_ = ec.message();
        return;
    }
    std::map<std::string, bool> found; // name → only an .ogg file
    for (const auto& entry : it) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
        const std::string file = entry.path().filename().string();
        for (std::string_view ext : {wavExtension, oggExtension})
            if (file.size() > ext.size() && file.ends_with(ext)) {
                const bool ogg = ext == oggExtension;
                auto [at, added] = found.emplace(file.substr(0, file.size() - ext.size()), ogg);
                // True survives only if every file of this name is an .ogg, so with step.wav and
                // step.ogg both present the WAV is chosen, in whichever order the folder lists
                // them.
                if (!added) at->second = at->second && ogg;
            }
    }
    // The map hands out names in sorted order, which the binary searches in has() and load() rely
    // on; ogg_ gets the same indices.
    for (const auto& [name, ogg] : found) {
        names_.push_back(name);
        ogg_.push_back(ogg);
    }
}

bool AudioLibrary::has(std::string_view name) const {
    return std::binary_search(names_.begin(), names_.end(), name);
}

// A failed load is stored too, so its error line is written once per name and the file is not
// tried again.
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
    // Checked before has(), since a folder that could not be listed leaves names_ empty and the
    // message would blame a missing file.
    if (!listingError_.empty()) {
        Log::error("audio: no clip " + inQuotes(name) + ": the clip folder " + folder_.string() +
                   " cannot be listed (" + listingError_ + ")");
        return {};
    }
    if (!has(name)) {
        Log::error("audio: no clip " + inQuotes(name) + " in " + folder_.string() + " (no file " + name +
                   std::string(wavExtension) + " or " + name + std::string(oggExtension) +
                   "; clip names are case-sensitive)");
        return {};
    }
    // has() has passed, so the lower bound is the name itself: with door and step listed, step
    // gives index 1.
    const bool ogg = ogg_[std::size_t(std::lower_bound(names_.begin(), names_.end(), name) - names_.begin())];

    const std::filesystem::path path = folder_ / (name + std::string(ogg ? oggExtension : wavExtension));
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
    if (ogg) {
        const auto header = OggHeader::parse(bytes, why);
        if (!header) {
            Log::error("audio: clip " + inQuotes(name) + " cannot be read: " + path.string() + ": " + why);
            return {};
        }
        auto data = std::make_shared<AudioClipData>();
        data->name = name;
        data->sampleRate = header->sampleRate;
        data->channels = header->channels;
        data->frameCount = header->frameCount;
        data->durationSeconds = header->durationSeconds();
        data->streamed = true;
        data->fileBytes = std::move(bytes);
        return AudioClip(std::move(data));
    }
    const auto header = WavHeader::parse(bytes, why);
    if (!header) {
        Log::error("audio: clip " + inQuotes(name) + " cannot be read: " + path.string() + ": " + why);
        return {};
    }
    // Not a failure: the clip is still built, with the length the parser reports.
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
