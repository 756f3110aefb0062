// engine/data/TypeRegistry.cpp — lookups by name and by C++ type.
#include "engine/data/TypeRegistry.hpp"

#include <cassert>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.hpp"

namespace engine {

namespace {
// Owns each type through types, in order of first registration; the two maps only point at the
// same heap objects, so growth of the vector never moves what they refer to.
struct Registry {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::unordered_map<std::string, ComponentType*> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};
// Built on the first call, so a registration that runs during static initialisation already finds
// it ready.
Registry& registry() {
    static Registry r;
    return r;
}
} // namespace

// Putting "Door" twice leaves one entry: the second call overwrites the first object's contents
// and returns the same address, and all() still lists it once, in its old place.
const ComponentType& TypeRegistry::put(std::unique_ptr<ComponentType> type) {
    Registry& r = registry();
    ComponentType* raw = type.get();
    if (auto it = r.byName.find(type->name); it != r.byName.end()) {
        // Replace in place so that pointers handed out before stay valid.
        *it->second = std::move(*type);
        // Read after the move, so the key is the C++ type of the new description.
        r.byType[std::type_index(*it->second->type)] = it->second;
        return *it->second;
    }
    r.types.push_back(std::move(type));
    // Goes through raw because type is empty once the vector has taken it.
    r.byName[raw->name] = raw;
    r.byType[std::type_index(*raw->type)] = raw;
    return *raw;
}

const ComponentType* TypeRegistry::find(std::string_view name) {
    Registry& r = registry();
    auto it = r.byName.find(std::string(name));
    return it == r.byName.end() ? nullptr : it->second;
}

// Matches the exact C++ type only: a class derived from a registered one gives null unless
// registered itself.
const ComponentType* TypeRegistry::find(const std::type_info& type) {
    Registry& r = registry();
    auto it = r.byType.find(std::type_index(type));
    return it == r.byType.end() ? nullptr : it->second;
}

// For a polymorphic Component, typeid yields the object's dynamic type, not the base class.
const ComponentType* TypeRegistry::of(const Component& component) {
    return find(typeid(component));
}

std::vector<const ComponentType*> TypeRegistry::all() {
    std::vector<const ComponentType*> out;
    for (auto& t : registry().types) out.push_back(t.get());
    return out;
}

// Linear scan; the first of two equal names wins. The result points into this type, so look it up
// again after put replaces the contents.
const FieldInfo* ComponentType::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ComponentType::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Bool:
        return "a bool";
    case ArgKind::Int:
        return "an integer";
    case ArgKind::Float:
        return "a number";
    case ArgKind::String:
        return "a string";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // about an unhandled one.
    return "?";
}

const char* fieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
        return "bool";
    case FieldKind::Int:
        return "int";
    case FieldKind::Float:
        return "float";
    case FieldKind::String:
        return "string";
    case FieldKind::Vec2:
        return "vector2";
    case FieldKind::Vec3:
        return "vector3";
    case FieldKind::Color:
        return "colour";
    case FieldKind::ObjectRef:
        return "object reference";
    case FieldKind::ComponentRef:
        return "component reference";
    case FieldKind::List:
        return "list";
    case FieldKind::Record:
        return "record";
    case FieldKind::Template:
        return "template";
    case FieldKind::Sprite:
        return "sprite";
    case FieldKind::Texture:
        return "texture";
    case FieldKind::Material:
        return "material";
    case FieldKind::AudioClip:
        return "audio clip";
    case FieldKind::Calls:
        return "bound calls";
    }
    return "?";
}

} // namespace engine
