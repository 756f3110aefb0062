// engine/audio/SoundLibraryLines.cpp — libasound's error handler, found at run time: the only file that
// sees it.
#include "engine/audio/SoundLibraryLines.hpp"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "engine/core/Log.hpp"

namespace engine {

namespace {

thread_local std::vector<std::string>* collecting = nullptr;

// libasound's snd_local_error_handler_t and snd_lib_error_set_local: where the library sends the lines
// of a step it means to keep quiet (its probing of the configuration), on this thread.
using LocalHandler = void (*)(const char*, int, const char*, int, const char*, va_list);
using SetLocal = LocalHandler (*)(LocalHandler);
SetLocal setLocal = nullptr;

// libasound's snd_lib_error_handler_t. The library calls it on whichever thread met the error.
extern "C" __attribute__((format(printf, 5, 6))) void
libraryLine(const char* file, int line, const char* function, int err, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The library's own handler hands a line to the local one when a step is meant to be quiet, and
    // so does this one: replacing it must not make those steps speak (the device probing would add
    // dozens of lines, and a hot-plug check repeats them every few seconds).
    const LocalHandler local = setLocal ? setLocal(nullptr) : nullptr;
    if (local) {
        setLocal(local);
        local(file, line, function, err, format, args);
        va_end(args);
        return;
    }
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::string text = std::string("ALSA lib ") + (file ? file : "?") + ":" + std::to_string(line) + ":(" +
                       (function ? function : "?") + ") " + message;
    if (err != 0) text += std::string(": ") + std::strerror(err < 0 ? -err : err);
    if (collecting)
        collecting->push_back(std::move(text));
    else
        Log::engine("audio: " + text);
}

using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetHandler = int (*)(Handler);

void installHandler() {
#ifdef __EMSCRIPTEN__
    // A page's sound is the browser's: there is no such library, and dlopen would abort the page.
    return;
#else
    // The library the sound system uses, already loaded with it as a rule; loaded here otherwise, and
    // then kept for the process, so that the handler stays with the copy the sound system will use.
    void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!library) library = ::dlopen("libasound.so.2", RTLD_NOW);
    if (!library) return;
    auto set = reinterpret_cast<SetHandler>(::dlsym(library, "snd_lib_error_set_handler"));
    setLocal = reinterpret_cast<SetLocal>(::dlsym(library, "snd_lib_error_set_local"));
    if (set && setLocal) set(&libraryLine); // without the local handler, quiet steps would speak
#endif
}

} // namespace

SoundLibraryLines::SoundLibraryLines() : outer_(collecting) {
    static std::once_flag once;
    std::call_once(once, installHandler);
    collecting = &lines_;
}

SoundLibraryLines::~SoundLibraryLines() {
    collecting = outer_;
}

std::vector<std::string> SoundLibraryLines::take() {
    return std::exchange(lines_, {});
}

} // namespace engine
