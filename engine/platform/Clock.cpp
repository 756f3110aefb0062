// engine/platform/Clock.cpp — the frame clock on the standard steady clock.
#include "engine/platform/Clock.hpp"

#include <chrono>
#include <thread>

namespace engine {

double Clock::now() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

void Clock::sleep(double seconds) {
    if (seconds <= 0.0) return;
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

} // namespace engine
