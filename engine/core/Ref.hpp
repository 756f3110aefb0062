// engine/core/Ref.hpp — weak handles to objects and components that read empty once the target is gone.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/core/Fault.hpp"
#include "engine/core/HandleTable.hpp"

namespace engine {

// Ref<T> for T = Object or a Component type. Resolving is an index and a generation compare.
// Dereferencing an empty Ref raises MissingReference, which ends the current callback only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { assign(target); }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) {
        assign(other.get());
    }

    T* get() const {
        void* p = HandleTable::resolve(index_, generation_);
        // Slots hold the Component* (or Object*) itself: cast through it, never straight from void*.
        if constexpr (std::is_same_v<T, Object>)
            return static_cast<Object*>(p);
        else
            return static_cast<T*>(static_cast<Component*>(p));
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return require(); }
    T& operator*() const { return *require(); }
    // The target, or a MissingReference fault when it is gone or was never set.
    T* require() const {
        T* t = get();
        if (!t) throw MissingReference(index_ == 0 ? "reference not set" : "referenced target was destroyed");
        return t;
    }

    bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    uint32_t index() const { return index_; }
    uint32_t generation() const { return generation_; }
    static Ref fromRaw(uint32_t index, uint32_t generation) {
        Ref r;
        r.index_ = index;
        r.generation_ = generation;
        return r;
    }

private:
    void assign(T* target) {
        if (!target) return;
        index_ = target->handleIndex();
        generation_ = HandleTable::generation(index_);
    }
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

} // namespace engine
