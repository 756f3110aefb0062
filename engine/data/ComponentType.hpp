// engine/data/ComponentType.hpp — what reflection knows of a component class: fields, methods, factory.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/data/TypeDesc.hpp"
#include "engine/data/Value.hpp"

namespace engine {

class Component;

// Writes a value converted ahead of time into an owner (see FieldInfo::prepare).
using PreparedSet = std::function<void(void* owner)>;

// A field by its name in the code. `set` converts a Value into the field, returning false with a
// message when the value does not fit (wrong kind, out of range, wrong component type).
//
// `prepare` does the conversion of `set` once, for a value that is written many times (a template's
// constant, built again for every copy): the setter it returns writes the same result as `set` would
// for that value, into any owner. It returns null, with the message `set` would give, when the value
// does not fit. Call it only for values with no object or component inside: those depend on the
// built copy. Fields built by hand may leave it empty; they are always set through `set`.
struct FieldInfo {
    std::string name;
    TypeDesc type;
    std::function<Value(const void* owner)> get;
    std::function<bool(void* owner, const Value& value, std::string& error)> set;
    std::function<PreparedSet(const Value& value, std::string& error)> prepare;
};

enum class ArgKind { None, Bool, Int, Float, String };
const char* argKindName(ArgKind kind);

// A method callable from bindings and scenarios, with at most one constant argument.
struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component* target, const Value& arg)> invoke;
};

struct ComponentType {
    std::string name;
    const std::type_info* type = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component*)> isInstance; // the component is of this type or derived from it
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;
};

} // namespace engine
