// engine/platform/Clock.hpp — the monotonic clock of the frame loop.
#pragma once

namespace engine {

class Clock {
public:
    // Seconds since an arbitrary fixed point, never going backwards (wall-clock changes do not show).
    static double now();
    // Blocks the calling thread for about `seconds` (nothing for zero or less).
    static void sleep(double seconds);
};

} // namespace engine
