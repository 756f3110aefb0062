// engine/core/Sequence.hpp — timed sequences: C++20 coroutines that a component starts on itself.
// This is the one engine header that includes the coroutine library (through Compat.hpp, which finds it
// on both toolchains); keep the coroutine types behind it.
#pragma once
#include "engine/core/Compat.hpp"

#include <cstddef>
#include <exception>
#include <utility>

namespace engine {

struct WaitAwaiter;

// The return type of a timed sequence: `engine::Sequence waitlevelComplete();`. It does nothing until
// a component starts it (Component::start), which runs the body at once up to its first wait.
class Sequence {
public:
    struct promise_type {
        std::exception_ptr fault; // a fault inside the body ends the sequence; the engine logs it
        double waitSeconds = 0;   // the wait the body last suspended on, while it is not done

        // Every co_await in a sequence body is a wait (Component::wait, nextFrame; anything else does
        // not compile there), so a body that suspends and is not done is waiting. It suspends through
        // this inline awaiter, which notes the wait in the promise, where the world reads it as soon
        // as the resume returns: no call out of the body and no lookup of the record on the way.
        struct Suspend {
            double seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(compat::coroutine_handle<promise_type> h) const noexcept {
                h.promise().waitSeconds = seconds > 0 ? seconds : 0;
            }
            void await_resume() const noexcept {}
        };
        Suspend await_transform(const WaitAwaiter& wait) const noexcept;

        // Coroutine frames come from a pool (see Sequence.cpp), not one heap block each.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        compat::suspend_always initial_suspend() noexcept { return {}; }
        compat::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { fault = std::current_exception(); }
    };
    using Handle = compat::coroutine_handle<promise_type>;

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
// the frame in which it began. It is a request, not an awaiter of its own: a sequence's promise turns
// it into the inline Suspend above (await_transform), the only way it is awaited.
struct WaitAwaiter {
    double seconds = 0.0;
};

inline Sequence::promise_type::Suspend
Sequence::promise_type::await_transform(const WaitAwaiter& wait) const noexcept {
    return {wait.seconds};
}

} // namespace engine
