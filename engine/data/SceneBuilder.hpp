// engine/data/SceneBuilder.hpp — builds objects and components from parsed scene and template data.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/data/SceneDef.hpp"

namespace engine {

class Component;
class Object;
struct ComponentType;
class World;

// Building runs in two passes so that every reference can reach anything of its file, later entries
// included: the add calls create every object and component (and apply object overrides), then
// finish() fills the fields and applies the component overrides, in file order (a template's own
// values first, then the overrides of the placement that holds it). The world must be building
// (World::beginBuild) for the whole time, so that no callback runs on a half-filled component.
//
// Instantiation does not come here: TemplatePlan (engine/data/TemplatePlan.hpp) compiles a template
// by a dry run of these passes and replays the result. A change to what the passes do or in which
// order must be made there as well; TemplatePlanTest compares the copies the two build.
class SceneBuilder {
public:
    // Errors are appended as "file:/pointer (line N): what".
    SceneBuilder(World& world, std::vector<std::string>& errors);

    void addScene(const SceneDef& scene, std::vector<Object*>& roots);
    Object* addTemplate(const TemplateDef& tmpl, Object* parent);
    // False when any field or override could not be applied.
    bool finish();

    // Shared with TemplatePlan, which replays what these passes do for a template.
    // Fills one field from its parsed value, resolving references against `slots` (the objects of
    // the value's file scope, by slot). False, with "where: what" in `error`, when it cannot.
    static bool fillField(Component* component, const FieldDef& field, const std::vector<Object*>& slots,
                          std::string& error);
    // The first component of the object that is one of `type` (or derived), or null.
    static Component* firstOf(Object* object, const ComponentType& type);
    // What an object entry, a placement or an override sets on an object.
    static void applyProps(Object* object, const ObjectProps& props);

private:
    using Slots = std::vector<Object*>;
    struct Task {
        Component* component = nullptr; // a field to fill
        const FieldDef* field = nullptr;
        Object* root = nullptr; // or a component override on a placed copy
        const ComponentOverride* override = nullptr;
        size_t scope = 0;
    };

    size_t newScope(int slotCount);
    Object* addNode(const NodeDef& node, Object* parent, size_t scope);
    void addComponents(Object* object, const std::vector<ComponentDef>& components, size_t scope);
    Object* walk(Object* root, const std::vector<int>& path, const std::string& where);
    void applyOverride(const Task& task);
    void fill(Component* component, const FieldDef& field, const Slots& slots);
    void fail(std::string message);

    World& world_;
    std::vector<std::string>& errors_;
    std::deque<Slots> scopes_; // a deque: tasks keep indices, and scopes are added while building
    std::vector<Task> tasks_;
    size_t errorsAtStart_;
};

} // namespace engine
