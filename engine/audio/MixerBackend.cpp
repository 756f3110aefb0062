// engine/audio/MixerBackend.cpp — SDL2_mixer behind MixerAudioDevice: the only file that sees SDL.
#include "engine/audio/AudioLibrary.hpp"
#include "engine/audio/MixerAudioDevice.hpp"
#include "engine/audio/SoundLibraryLines.hpp"
#include "engine/audio/SourcePool.hpp"
#include "engine/core/Log.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <atomic>
#include <cassert>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// The output format; every clip is converted to it once, when it is decoded.
constexpr int outputRate = 44100;
constexpr int outputChannels = 2;
constexpr int bufferFrames = 1024; // ~23 ms: short enough for UI clicks, safe on a slow machine
constexpr int firstChannelCount = 16;

// The mixer is process-wide: one device at a time. Atomic: a device may be opened on a worker thread.
std::atomic<bool> deviceOpen = false;

using ChunkPtr = std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)>;
using MusicPtr = std::unique_ptr<Mix_Music, decltype(&Mix_FreeMusic)>;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(clampVolume(volume) * MIX_MAX_VOLUME));
}

// Initialises the audio subsystem and opens the mixer on it; on failure undoes both and gives the reason.
bool openMixer(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(outputRate, MIX_DEFAULT_FORMAT, outputChannels, bufferFrames) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// What the resampling effect of one channel reads. The main thread writes chunk, loop and cursor only
// while the channel is halted (its effect is then unregistered: the mixer removes a channel's effects
// whenever it stops), so the mixer thread sees them settled; pitch changes at any time and ended is
// written by the mixer thread, hence the atomics.
struct PitchedVoice {
    const Mix_Chunk* chunk = nullptr;
    bool loop = false;
    double cursor = 0.0; // in frames of the chunk
    std::atomic<float> pitch = 1.0f;
    std::atomic<bool> ended = false;
};

// Runs on the mixer thread for every block of a playing channel: overwrites the block with the clip read
// at the voice's pitch, by linear interpolation between neighbouring frames. Past a non-looping clip's
// end it writes silence and marks the voice ended, for update() to halt the channel.
void SDLCALL resampleEffect(int /*channel*/, void* stream, int len, void* udata) {
    auto& v = *static_cast<PitchedVoice*>(udata);
    auto* out = static_cast<Sint16*>(stream);
    const int total = len / static_cast<int>(sizeof(Sint16));
    const int frames = total / outputChannels;
    const auto* src = reinterpret_cast<const Sint16*>(v.chunk->abuf);
    const auto srcFrames = static_cast<long>(v.chunk->alen / (sizeof(Sint16) * outputChannels));
    const double step = v.pitch.load(std::memory_order_relaxed);
    int f = 0;
    for (; f < frames; ++f) {
        if (v.cursor >= static_cast<double>(srcFrames)) {
            if (!v.loop || srcFrames == 0) break;
            v.cursor = std::fmod(v.cursor, static_cast<double>(srcFrames));
        }
        const long i0 = static_cast<long>(v.cursor);
        long i1 = i0 + 1;
        if (i1 >= srcFrames) i1 = v.loop ? 0 : i0;
        const double t = v.cursor - static_cast<double>(i0);
        for (int c = 0; c < outputChannels; ++c) {
            const double a = src[i0 * outputChannels + c];
            const double b = src[i1 * outputChannels + c];
            out[f * outputChannels + c] = static_cast<Sint16>(std::lround(a + (b - a) * t));
        }
        v.cursor += step;
    }
    if (f < frames) {
        std::fill(out + f * outputChannels, out + total, Sint16{0});
        v.ended.store(true, std::memory_order_release);
    }
}

} // namespace

struct MixerState {
    // One decoded chunk per loaded clip, keyed on the clip's data. Holding the data keeps the key's
    // address from being reused by another clip while the entry lives. A clip that failed to decode
    // keeps a null chunk, so its error line is written once.
    struct Decoded {
        std::shared_ptr<const AudioClipData> clip;
        ChunkPtr chunk{nullptr, &Mix_FreeChunk};
    };

    // The one streamed clip that may play at a time (the mixer has one music stream), and the source
    // playing it. The clip's bytes stay held while the mixer thread reads them.
    struct Streaming {
        SourceId source;
        std::shared_ptr<const AudioClipData> clip;
        MusicPtr music{nullptr, &Mix_FreeMusic};
    };

    std::string driver;
    SourcePool pool;
    Streaming streaming;
    std::unordered_map<const AudioClipData*, Decoded> decoded;
    std::vector<std::unique_ptr<PitchedVoice>> voices; // by channel; the effect holds their addresses
    int channels = 0;
    bool paused = false;
    bool resampling = false; // the output is 16-bit stereo, the one layout the effect writes

    PitchedVoice& voice(int channel) {
        const auto slot = static_cast<std::size_t>(channel);
        if (voices.size() <= slot) voices.resize(slot + 1);
        if (!voices[slot]) voices[slot] = std::make_unique<PitchedVoice>();
        return *voices[slot];
    }

    Mix_Chunk* chunkFor(const AudioClip& clip) {
        if (clip.data()->streamed) return nullptr; // played as music, never decoded whole
        auto it = decoded.find(clip.data());
        if (it != decoded.end()) return it->second.chunk.get();
        const std::vector<std::uint8_t>& bytes = clip.data()->fileBytes;
        Decoded entry{
            clip.shared(),
            ChunkPtr(Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1),
                     &Mix_FreeChunk)};
        if (!entry.chunk)
            Log::error("audio: clip \"" + clip.name() + "\" cannot be decoded: " + Mix_GetError());
        return decoded.emplace(clip.data(), std::move(entry)).first->second.chunk.get();
    }

    bool streams(SourceId source) const { return streaming.music && streaming.source == source; }

    void stopStreaming() {
        if (!streaming.music) return;
        Mix_HaltMusic();
        streaming.music.reset();
        streaming.clip.reset();
        streaming.source = {};
    }

    // Starts a streamed clip on `source`, taking the music stream from any source that had it. Only the
    // headers are read here; the mixer thread decodes as it plays.
    void playStreamed(SourceId source, const AudioClip& clip, float volume, bool loop) {
        stopStreaming();
        const std::vector<std::uint8_t>& bytes = clip.data()->fileBytes;
        MusicPtr music(Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1),
                       &Mix_FreeMusic);
        if (!music) {
            Log::error("audio: clip \"" + clip.name() + "\" cannot be streamed: " + Mix_GetError());
            return;
        }
        // As for channels (see play): silent until paused, when started during the pause.
        Mix_VolumeMusic(paused ? 0 : mixerVolume(volume));
        if (Mix_PlayMusic(music.get(), loop ? -1 : 1) < 0) {
            Log::error("audio: clip \"" + clip.name() + "\" cannot be played: " + Mix_GetError());
            return;
        }
        if (paused) {
            Mix_PauseMusic();
            Mix_VolumeMusic(mixerVolume(volume));
        }
        streaming.source = source;
        streaming.clip = clip.shared();
        streaming.music = std::move(music);
    }

    // Channels only grow: shrinking would halt the sources on the cut channels.
    void fitChannels(std::size_t slots) {
        if (static_cast<std::size_t>(channels) >= slots) return;
        int wanted = channels > 0 ? channels : firstChannelCount;
        while (static_cast<std::size_t>(wanted) < slots) wanted *= 2;
        channels = Mix_AllocateChannels(wanted);
    }
};

MixerAudioDevice::Opened MixerAudioDevice::open(const AudioLibrary& library,
                                                std::string_view fallbackDriver) {
    Opened result = openDriver(fallbackDriver);
    if (result.device) result.device->decodeLoaded(library);
    return result;
}

void MixerAudioDevice::decodeLoaded(const AudioLibrary& library) {
    for (const AudioClip& clip : library.loaded()) state_->chunkFor(clip);
}

void MixerAudioDevice::releaseThreadState() {
    SDL_TLSCleanup();
}

MixerAudioDevice::Opened MixerAudioDevice::openDriver(std::string_view fallbackDriver) {
    SoundLibraryLines libraryLines;
    Opened result = openOnce(fallbackDriver);
    result.libraryLines = libraryLines.take();
    return result;
}

MixerAudioDevice::Opened MixerAudioDevice::openOnce(std::string_view fallbackDriver) {
    Opened result;
    if (deviceOpen.exchange(true)) {
        result.failure = "a mixer device is already open in this process";
        result.fallbackFailure = result.failure;
        return result;
    }

    // With no sound card, libasound has its own lines while SDL tries it: SoundLibraryLines keeps them
    // off standard error, for the caller to write.
    std::string error;
    if (!openMixer(error)) {
        result.failure = error;
        if (fallbackDriver.empty()) {
            result.fallbackFailure = "no fallback driver was given";
            deviceOpen = false;
            return result;
        }
        // SDL takes the driver from the SDL_AUDIODRIVER hint, and the environment variable beats a hint
        // of normal priority: override it for this one initialisation, then reset it, so that a later
        // open tries the system's driver again. This may run on AudioDeviceOpening's worker: see there
        // for why nothing else may touch hints meanwhile. Hazard: when someone else holds the audio subsystem
        // initialised, quitting it above did not shut it down and this retry meets the same driver.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, std::string(fallbackDriver).c_str(), SDL_HINT_OVERRIDE);
        const bool opened = openMixer(error);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) {
            result.fallbackFailure = error;
            deviceOpen = false;
            return result;
        }
    }

    auto state = std::make_unique<MixerState>();
    const char* driver = SDL_GetCurrentAudioDriver();
    state->driver = driver ? driver : "";
    state->fitChannels(firstChannelCount);
    int rate = 0;
    int channels = 0;
    Uint16 format = 0;
    state->resampling =
        Mix_QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16SYS && channels == outputChannels;
    if (!state->resampling)
        Log::warning("audio: the output is not 16-bit stereo: every clip plays at its own pitch");
    result.device.reset(new MixerAudioDevice(std::move(state)));
    return result;
}

MixerAudioDevice::MixerAudioDevice(std::unique_ptr<MixerState> state) : state_(std::move(state)) {}

MixerAudioDevice::~MixerAudioDevice() {
    Mix_HaltChannel(-1);
    state_->stopStreaming();
    state_->decoded.clear(); // chunks and music must be freed while the mixer is still open
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceOpen = false;
}

SourceId MixerAudioDevice::createSource() {
    const SourceId id = state_->pool.create();
    state_->fitChannels(state_->pool.slotCount());
    Mix_HaltChannel(static_cast<int>(id.slot));
    Mix_Volume(static_cast<int>(id.slot), MIX_MAX_VOLUME);
    state_->voice(static_cast<int>(id.slot)).pitch = 1.0f; // a reused slot starts at the recorded pitch
    return id;
}

void MixerAudioDevice::destroySource(SourceId source) {
    const int channel = state_->pool.slotOf(source);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    if (state_->streams(source)) state_->stopStreaming();
    state_->pool.destroy(source);
}

void MixerAudioDevice::play(SourceId source, const AudioClip& clip, float volume, bool loop) {
    const int channel = state_->pool.slotOf(source);
    if (channel < 0) return;
    if (state_->streams(source)) state_->stopStreaming();
    if (!clip.empty() && clip.data()->streamed) {
        Mix_HaltChannel(channel);
        state_->playStreamed(source, clip, volume, loop);
        return;
    }
    Mix_Chunk* chunk = clip.empty() ? nullptr : state_->chunkFor(clip);
    if (!chunk) {
        Mix_HaltChannel(channel);
        return;
    }
    // Halting first unregisters the channel's effect, so the voice can be rewritten safely.
    Mix_HaltChannel(channel);
    PitchedVoice& v = state_->voice(channel);
    v.chunk = chunk;
    v.loop = loop;
    v.cursor = 0.0;
    v.ended = false;
    // Started during the pause, the channel is silenced until it is paused: the mixer thread may run
    // between the two calls and would otherwise let a few milliseconds be heard.
    Mix_Volume(channel, state_->paused ? 0 : mixerVolume(volume));
    // With the effect the chunk runs looped: the effect ends the clip, at whatever pitch.
    if (Mix_PlayChannel(channel, chunk, loop || state_->resampling ? -1 : 0) < 0) {
        Log::error("audio: clip \"" + clip.name() + "\" cannot be played: " + Mix_GetError());
        return;
    }
    if (state_->resampling && Mix_RegisterEffect(channel, resampleEffect, nullptr, &v) == 0) {
        Log::error("audio: clip \"" + clip.name() + "\" cannot be resampled: " + Mix_GetError());
        Mix_HaltChannel(channel);
        return;
    }
    if (state_->paused) {
        Mix_Pause(channel);
        Mix_Volume(channel, mixerVolume(volume));
    }
}

void MixerAudioDevice::stop(SourceId source) {
    const int channel = state_->pool.slotOf(source);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    if (state_->streams(source)) state_->stopStreaming();
}

bool MixerAudioDevice::isPlaying(SourceId source) const {
    const int channel = state_->pool.slotOf(source);
    if (channel >= 0 && state_->streams(source)) return Mix_PlayingMusic() != 0; // paused counts too
    if (channel < 0 || Mix_Playing(channel) == 0) return false; // paused channels count as playing
    const auto slot = static_cast<std::size_t>(channel);
    return slot >= state_->voices.size() || !state_->voices[slot] ||
           !state_->voices[slot]->ended.load(std::memory_order_acquire);
}

void MixerAudioDevice::setPitch(SourceId source, float pitch) {
    const int channel = state_->pool.slotOf(source);
    if (channel >= 0) state_->voice(channel).pitch.store(clampPitch(pitch), std::memory_order_relaxed);
}

void MixerAudioDevice::setVolume(SourceId source, float volume) {
    const int channel = state_->pool.slotOf(source);
    if (channel < 0) return;
    if (state_->streams(source))
        Mix_VolumeMusic(mixerVolume(volume));
    else
        Mix_Volume(channel, mixerVolume(volume));
}

void MixerAudioDevice::setPaused(bool paused) {
    if (paused == state_->paused) return;
    state_->paused = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

bool MixerAudioDevice::paused() const {
    return state_->paused;
}

void MixerAudioDevice::update(double unscaledDeltaSeconds) {
    assert(unscaledDeltaSeconds >= 0.0 &&
           "AudioDevice::update takes the frame's unscaled delta, never negative");
    (void)unscaledDeltaSeconds; // the mixer thread keeps the pace itself
    for (std::size_t slot = 0; slot < state_->voices.size(); ++slot) {
        PitchedVoice* v = state_->voices[slot].get();
        if (v && v->ended.load(std::memory_order_acquire) && Mix_Playing(static_cast<int>(slot)))
            Mix_HaltChannel(static_cast<int>(slot));
    }
}

const std::string& MixerAudioDevice::driver() const {
    return state_->driver;
}

} // namespace engine
