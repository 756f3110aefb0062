// engine/core/HandleTable.cpp — slot allocation with a free list; generations never repeat for a slot.
#include "engine/core/HandleTable.hpp"

namespace engine {

namespace {
std::vector<uint32_t>& freeList() {
    static std::vector<uint32_t> f;
    return f;
}
} // namespace

std::vector<HandleTable::Slot>& HandleTable::slots() {
    static std::vector<Slot> s(1);
    return s;
}

uint32_t HandleTable::allocate(void* target, bool isComponent) {
    auto& s = slots();
    auto& f = freeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.emplace_back();
    }
    s[index].target = target;
    s[index].isComponent = isComponent;
    return index;
}

void HandleTable::release(uint32_t index) {
    auto& s = slots();
    s[index].target = nullptr;
    ++s[index].generation;
    freeList().push_back(index);
}

} // namespace engine
