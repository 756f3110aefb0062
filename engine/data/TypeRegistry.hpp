// engine/data/TypeRegistry.hpp — the registry of component classes: name → factory, fields and methods.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/data/ComponentType.hpp"
#include "engine/data/Reflector.hpp"

namespace engine {

// Every component class that scene data may name is registered once, explicitly (a registration
// function per module: static registrars in static libraries would be dropped by the linker).
// Registering a name again replaces it, so test fixtures can register their own types freely.
class TypeRegistry {
public:
    template <class T>
    static const ComponentType& add(std::string name) {
        static_assert(std::is_base_of_v<Component, T>,
                      "only components are registered; records reflect themselves");
        auto type = std::make_unique<ComponentType>();
        type->name = name;
        type->type = &typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            type->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        type->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        registerComponentTypeName(typeid(T), name);
        Reflector<T> reflector(name, type->fields, &type->methods);
        if constexpr (requires(Reflector<T> & r) { T::reflect(r); }) T::reflect(reflector);
        return put(std::move(type));
    }

    static const ComponentType* find(std::string_view name);
    static const ComponentType* find(const std::type_info& type);
    // The registered type of a live component (its most derived registered class).
    static const ComponentType* of(const Component& component);
    static std::vector<const ComponentType*> all();

private:
    static const ComponentType& put(std::unique_ptr<ComponentType> type);
};

template <class T>
template <class B>
Reflector<T>& Reflector<T>::base() {
    static_assert(std::is_base_of_v<B, T> && std::is_base_of_v<Component, B>,
                  "base<B>: B must be a component base of T");
    const ComponentType* b = TypeRegistry::find(typeid(B));
    // Field accessors of B cast the owner through Component*, which is valid for a T as well.
    if (b) {
        for (const FieldInfo& f : b->fields) fields_.push_back(f);
        if (methods_)
            for (const MethodInfo& m : b->methods) methods_->push_back(m);
    }
    return *this;
}

} // namespace engine
