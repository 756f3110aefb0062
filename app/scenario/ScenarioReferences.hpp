// app/scenario/ScenarioReferences.hpp — what a scenario's references name in the running game.
#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/scenario/Scenario.hpp"
#include "engine/core/Ref.hpp"
#include "engine/data/Value.hpp"

namespace engine {
class Camera;
class Object;
class Component;
struct ComponentType;
} // namespace engine

namespace village {

class Runtime;

// What a reference resolves to: an object, a component (with its object), or a field's value.
struct Resolved {
    engine::Object* object = nullptr;
    engine::Component* component = nullptr;
    std::optional<engine::Value> value; // a field that is not a reference
    std::string error;                  // why it could not be resolved
    explicit operator bool() const { return error.empty(); }
};

class ScenarioReferences {
public:
    explicit ScenarioReferences(Runtime& runtime) : runtime_(runtime) {}

    Resolved resolve(const Reference& ref) const;
    // The object a reference names; null, with `found` set, when it names none or a value.
    engine::Object* objectOf(const Reference& ref, std::string& found) const;
    // The camera whose picture fills the frame; null when no live camera covers the whole screen.
    engine::Camera* mainCamera() const;

    // "/Root/Child", for messages.
    static std::string pathOf(const engine::Object& o);
    // The component a reference names, or every component of the object it names: a field or a method
    // is looked for in them, in order.
    static std::vector<engine::Component*> candidatesOf(const Resolved& r);

private:
    // Every component of a type among the loaded objects, in scene order, per type name; valid while the
    // world and its structure version are the ones it was made from (an `until` resolves every frame).
    struct TypeList {
        uint64_t world = 0;
        uint64_t version = 0;
        std::vector<engine::Ref<engine::Component>> all;
    };
    const std::vector<engine::Ref<engine::Component>>& instancesOf(const engine::ComponentType& type) const;
    mutable std::unordered_map<std::string, TypeList> typeLists_;

    Runtime& runtime_;
};

} // namespace village
