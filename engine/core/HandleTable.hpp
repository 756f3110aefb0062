// engine/core/HandleTable.hpp — the process-wide slot table behind every weak handle.
#pragma once
#include <cstdint>
#include <vector>
#include <version>

namespace engine {

class Object;
class Component;

// A handle is (index, generation). A slot's generation rises when its target is destroyed, so a
// handle that outlives its target reads empty. Index 0 is never used: a default handle is empty.
// The table lives for the process and is never cleared, so a handle kept past a world's end is
// still safe to test. Main thread only.
class HandleTable {
public:
    struct Slot {
        void* target = nullptr;
        uint32_t generation = 1;
        bool isComponent = false;
    };

    static uint32_t allocate(void* target, bool isComponent);
    static void release(uint32_t index);
    static void* resolve(uint32_t index, uint32_t generation) {
        const std::vector<Slot>& slots = table_.slots;
        if (index == 0 || index >= slots.size()) return nullptr;
        const Slot& slot = slots[index];
        return slot.generation == generation ? slot.target : nullptr;
    }
    static uint32_t generation(uint32_t index) { return table_.slots[index].generation; }

private:
    // Constant-initialised, so it is ready before any other static is constructed and a resolve tests
    // no guard; never destroyed, so an object or handle in another static may go away after it at exit.
    // Slot 0 is pushed by the first allocate.
    struct Table {
        union {
            std::vector<Slot> slots;
        };
        union {
            std::vector<uint32_t> free;
        };
#if defined(__cpp_lib_constexpr_vector)
        constexpr Table() : slots(), free() {}
#else
        // Without a constexpr vector (the browser's libc++) the members are left to the zeroing of
        // static storage, which comes before any initialisation: a zeroed vector of that library is an
        // empty one (three null pointers), so the table is still ready before every other static.
        constexpr Table() {}
#endif
        ~Table() {}
    };
    static constinit Table table_;
};

} // namespace engine
