// engine/core/CallbackList.hpp — the live components that have one kind of per-frame work, in scene order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// Kept up to date as components become live and stop being live, so a frame never searches the
// scene. Removal only blanks an entry (O(1), safe while dispatching); blanks are squeezed out and the
// order (creation order, which is scene-file order for loaded objects) restored before the next pass.
class CallbackList {
public:
    explicit CallbackList(int kind) : kind_(kind) {}

    void add(Component* c);
    void remove(Component* c);
    // Squeezes blanks and sorts; call before a pass, never during one.
    void prepare();
    size_t size() const { return entries_.size(); }
    Component* at(size_t i) const { return entries_[i].component; }
    void clear();

private:
    struct Entry {
        uint64_t order;
        Component* component; // nullptr once removed
    };
    std::vector<Entry> entries_;
    int kind_;
    bool unsorted_ = false;
    size_t blanks_ = 0;
};

} // namespace engine
