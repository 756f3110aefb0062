// engine/ui/UiRegistration.hpp — a UI component's place in its UiSystem's live lists.
#pragma once

namespace engine {

class UiSystem;

// Set while the component is live and a UiSystem exists for its world; `index` is its slot in the
// list of its kind, so leaving the list is O(1). The system clears `system` when it goes first, so a
// component that outlives it (or is dropped without callbacks) never touches freed memory.
struct UiRegistration {
    UiSystem* system = nullptr;
    int index = -1;
};

} // namespace engine
