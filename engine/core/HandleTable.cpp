// engine/core/HandleTable.cpp — slot allocation with a free list; generations never repeat for a slot.
#include "engine/core/HandleTable.hpp"

namespace engine {

constinit HandleTable::Table HandleTable::table_;

uint32_t HandleTable::allocate(void* target, bool isComponent) {
    std::vector<Slot>& slots = table_.slots;
    std::vector<uint32_t>& free = table_.free;
    if (slots.empty()) slots.emplace_back(); // index 0: the empty handle
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].target = target;
    slots[index].isComponent = isComponent;
    return index;
}

void HandleTable::release(uint32_t index) {
    std::vector<Slot>& slots = table_.slots;
    slots[index].target = nullptr;
    ++slots[index].generation;
    table_.free.push_back(index);
}

} // namespace engine
