// engine/core/Event.hpp — a multicast event: callbacks in subscription order, safe to change while raised.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Ref.hpp"

namespace engine {

// raise() calls the subscribers present when it began, in subscription order; a subscriber added
// during a raise is called from the next raise on, one removed during a raise is not called after
// its removal. A member subscription holds its component weakly: raising it after the component is
// gone is a missing reference (a fault of the caller's callback), as calling a destroyed object is.
template <class... Args>
class Event {
public:
    using Token = uint64_t;

    Token subscribe(std::function<void(Args...)> fn) { return add(std::move(fn), 0, nullptr); }

    // Subscribes a component's method; unsubscribe(component, method) removes the last such entry.
    template <class C>
    Token subscribe(C* component, void (C::*method)(Args...)) {
        Ref<C> ref(component);
        return add([ref, method](Args... a) { (ref.require()->*method)(a...); }, component->handleIndex(),
                   methodKey(method));
    }
    template <class C>
    void unsubscribe(C* component, void (C::*method)(Args...)) {
        const void* key = methodKey(method);
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
            if (it->owner == component->handleIndex() && it->key == key && it->live) {
                it->live = false;
                compact();
                return;
            }
    }
    void unsubscribe(Token token) {
        for (auto& e : entries_)
            if (e.token == token) e.live = false;
        compact();
    }
    void clear() {
        for (auto& e : entries_) e.live = false;
        compact();
    }

    void raise(Args... args) {
        struct Guard {
            Event* e;
            ~Guard() {
                if (--e->raising_ == 0) e->compact();
            }
        };
        ++raising_;
        Guard guard{this}; // a subscriber's fault propagates to the raiser; the list stays consistent
        size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!entries_[i].live) continue;
            auto fn = entries_[i].fn; // entries_ may grow (and move) while this subscriber runs
            fn(args...);
        }
    }

    int count() const {
        int n = 0;
        for (auto& e : entries_) n += e.live ? 1 : 0;
        return n;
    }
    bool empty() const { return count() == 0; }

private:
    struct Entry {
        std::function<void(Args...)> fn;
        Token token;
        uint32_t owner;
        const void* key;
        bool live = true;
    };
    template <class M>
    static const void* methodKey(M method) {
        // A stable identity per (class, method) pair, enough to find the entry again.
        static_assert(sizeof(M) <= 2 * sizeof(void*));
        static std::deque<M> keys; // a deque keeps the addresses of its elements stable
        for (auto& m : keys)
            if (m == method) return &m;
        keys.push_back(method);
        return &keys.back();
    }
    Token add(std::function<void(Args...)> fn, uint32_t owner, const void* key) {
        Token t = ++nextToken_;
        entries_.push_back(Entry{std::move(fn), t, owner, key, true});
        return t;
    }
    void compact() {
        if (raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    }

    std::vector<Entry> entries_;
    Token nextToken_ = 0;
    int raising_ = 0;
};

} // namespace engine
