// bench/game/FirstFrameProbe.cpp — a preloaded probe for the windowed start-up figure: it stands in
// front of the window library's buffer swap, and at the first swap (the first frame on screen) writes
// the milliseconds since the process started to $VILLAGE_PROBE_OUT. It forwards every swap unchanged.
// Process start comes from /proc/self/stat (in clock ticks since boot), so the time includes the
// loader and static initialisation, which a timer started in main would miss.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double msSinceProcessStart() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[1024] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // Field 22 (starttime) counts from the end of the command name, which may hold spaces.
    const char* p = std::strrchr(buf, ')');
    if (!p) return -1;
    unsigned long long start = 0;
    int field = 2;
    for (const char* q = p + 1; *q; ++q)
        if (*q == ' ' && ++field == 22) {
            start = std::strtoull(q + 1, nullptr, 10);
            break;
        }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
            static_cast<double>(start) / ticks) *
           1e3;
}

bool g_reported = false;

} // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(void* window) {
    using Swap = void (*)(void*);
    static Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (next) next(window);
    if (!g_reported) {
        g_reported = true;
        const char* out = std::getenv("VILLAGE_PROBE_OUT");
        if (std::FILE* f = out && *out ? std::fopen(out, "w") : nullptr) {
            std::fprintf(f, "%.1f\n", msSinceProcessStart());
            std::fclose(f);
        }
    }
}
