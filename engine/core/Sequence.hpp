// engine/core/Sequence.hpp — timed sequences: C++20 coroutines that a component starts on itself.
// This is the one engine header that includes <coroutine>; keep the coroutine types behind it.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class World;

// The return type of a timed sequence: `engine::Sequence waitlevelComplete();`. It does nothing until
// a component starts it (Component::start), which runs the body at once up to its first wait.
class Sequence {
public:
    struct promise_type {
        std::exception_ptr fault; // a fault inside the body ends the sequence; the engine logs it
        uint32_t record = 0;      // the world's record of this running sequence

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { fault = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    // Hands the coroutine to the world, which owns it from then on.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What `co_await wait(s)` and `co_await nextFrame()` suspend on. A positive wait needs that much game
// time; a wait of 0 (and nextFrame) resumes in the next frame even at time scale 0. Never resumes in
// the frame in which it began.
struct WaitAwaiter {
    World* world = nullptr;
    double seconds = 0.0;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

} // namespace engine
