// engine/data/BoundCall.hpp — a call bound in scene data: a component method with at most one constant
// argument, or an engine action on an object (set-active).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.hpp"
#include "engine/data/Value.hpp"

namespace engine {

class Component;
class Object;
struct MethodInfo;

struct BoundCall {
    enum class Action { Call, SetActive };
    Action action = Action::Call;
    Ref<Component> target;              // Call
    const MethodInfo* method = nullptr; // Call: resolved when the scene loads
    std::string methodName;             // Call
    Value arg;                          // Call: Kind::None when the method takes no argument
    Ref<Object> object;                 // SetActive
    bool active = false;                // SetActive

    // Runs the call. A fault (an empty target, a fault inside the method) ends this call only, with one
    // error line; the caller's next call still runs.
    void invoke() const;
    // Whether this call is `method` on `target` (and, when `arg` is not None, with that argument).
    bool matches(const Component* target, std::string_view method, const Value* arg) const;
};

// The bound calls of a button press or a notification, run in order.
struct CallList {
    std::vector<BoundCall> calls;

    void invoke() const;
    bool includes(const Component* target, std::string_view method, const Value* arg = nullptr) const;
    bool empty() const { return calls.empty(); }
};

} // namespace engine
