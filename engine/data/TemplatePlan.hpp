// engine/data/TemplatePlan.hpp — a template compiled once into the steps that build each of its copies.
#pragma once
#include <string>
#include <vector>

#include "engine/data/ComponentType.hpp"
#include "engine/data/SceneDef.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

class Object;
class World;

// Building a template through SceneBuilder walks its parsed tree again for every copy: nested
// placements, override paths, scope tables, a task per field and a Value handed to each field's
// conversion. None of that depends on the copy, so a plan does that walk once and keeps the result:
//   - the objects in creation order, each with its parent and its props merged into their final
//     values (a placement's and its overrides' changes folded into the object they reach);
//   - the components in the order they are attached (which fixes their creation order, and so the
//     order of their first-frame and every-frame calls);
//   - the field writes in the order finish() makes them: constants converted once into prepared
//     setters (FieldInfo::prepare), and values holding references, template links or fields without
//     a prepared form left to SceneBuilder::fillField against the copy's own objects;
//   - component overrides, whose component is looked up on the built copy (by type, as before).
// A copy built from the plan is the same as one SceneBuilder builds: the same objects, components,
// order, field values, errors and messages.
class TemplatePlan {
public:
    explicit TemplatePlan(const TemplateDef& tmpl);

    // The plan of a template: compiled on its first use, then kept with it (TemplateDef::plan).
    static const TemplatePlan& of(const TemplateDef& tmpl);

    // Builds one copy under `parent` (null: a root), in a world that is building (World::beginBuild).
    // `position` and `rotation`, when given, are the root's world pose, set before the fields are
    // written (as SceneBuilder's two passes do). Returns the root. Errors are appended as SceneBuilder
    // appends them; the copy is returned even then, for the caller to hide and destroy.
    Object* build(World& world, Object* parent, const Vec3* position, const Quat* rotation,
                  std::vector<std::string>& errors) const;

private:
    struct ObjectInit {
        int parent = -1; // among the copy's objects; -1: the parent given to build
        std::string name;
        ObjectProps props;  // the final values, name excluded
        int children = 0;   // how many of the copy's objects it holds, and
        int components = 0; // components it gets: room is made for them at once
    };
    // Creates object `object` (type null) or attaches a component of `type` to it.
    struct Step {
        int object = 0;
        const ComponentType* type = nullptr;
        bool enabled = true;
    };
    // One write of finish(), or (override set) the lookup of an override's component on `object`,
    // which the writes after it reach as component slot `component`.
    struct Write {
        int component = 0;
        PreparedSet prepared;
        const FieldDef* field = nullptr; // when not prepared
        int scope = 0;                   // the slots `field` resolves against
        const ComponentOverride* override = nullptr;
        int object = -1;
    };
    class Compiler;

    std::vector<ObjectInit> objects_;
    std::vector<Step> steps_;
    std::vector<Write> writes_;
    std::vector<std::vector<int>> scopes_; // slot -> object, per file scope; only for unprepared writes
    int componentSlots_ = 0;               // attached components, then one per override
    bool needsSlots_ = false;
    // Found while compiling: an override path that reaches nothing. Parsed trees never change, so
    // this is a safeguard; such errors are listed before those of the fields.
    std::vector<std::string> errors_;
};

} // namespace engine
