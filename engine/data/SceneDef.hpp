// engine/data/SceneDef.hpp — the parsed form of scene and template files, which building reads.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/Value.hpp"
#include "engine/math/Quat.hpp"
#include "engine/math/Vec3.hpp"

namespace engine {

struct ComponentType;
struct FieldInfo;
struct TemplateDef;
class TemplatePlan;

// Every file is parsed once into these plain structs: values are already converted for the type of
// the field they go to, and references between objects are kept as slot numbers of the file's ids,
// resolved against each built instance (a template built twice gets two sets of targets). Building
// never looks at the file again.
//
// A `where` string is the place of a thing in its file, for messages:
// "assets/scenes/main.json:/objects/2/components/0/sprite (line 14)".

struct ValueDefField;

// A value for a field. Most values are Constant: a complete Value, handed to the field as it is.
struct ValueDef {
    enum class Form : uint8_t {
        Constant,
        ObjectRef,    // "@id"
        ComponentRef, // "@id:Type", or "@id" for a component field (its first component of the field's type)
        List,         // a list with a reference somewhere inside
        Record,       // a record with a reference somewhere inside
        TemplateLink, // a template that was still being parsed when this value named it (see below)
    };
    Form form = Form::Constant;
    Value constant;
    int slot = -1;                       // ObjectRef, ComponentRef: the id's slot in its file scope
    const ComponentType* type = nullptr; // ComponentRef: the component to look for; null: let the field pick
    std::string name;                    // ObjectRef, ComponentRef: the id; TemplateLink: the template name
    std::string where;                   // ObjectRef, ComponentRef, TemplateLink
    std::vector<ValueDef> items;         // List
    std::vector<ValueDefField> fields;   // Record
    // A template field that names a template being parsed (itself, or one up the chain that led here)
    // holds it weakly: strong holds would make a cycle that is never freed. The loader's cache keeps
    // every template alive, and so do the template fields that hold it strongly.
    std::weak_ptr<const TemplateDef> link;
};

// A named field of a Record value: a struct rather than std::pair for the reason given at ValueField
// (engine/data/Value.hpp), with the pair's member names.
struct ValueDefField {
    std::string first;
    ValueDef second;
    ValueDefField() = default;
    ValueDefField(std::string name, ValueDef value) : first(std::move(name)), second(std::move(value)) {}
};

struct FieldDef {
    const FieldInfo* field = nullptr; // owned by the type registry
    ValueDef value;
    std::string where;
};

struct ComponentDef {
    const ComponentType* type = nullptr; // owned by the type registry
    bool enabled = true;
    std::vector<FieldDef> fields;
    std::string where;
};

// What an object entry, a placement or an object override may set. Unset parts keep what the
// object has (for a placement: what the template's root has).
struct ObjectProps {
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<Vec3> position; // local
    std::optional<Quat> rotation; // local; written as Euler degrees applied z, then x, then y
    std::optional<Vec3> scale;    // local
};

// Overrides of a placement address the placed copy by child indices from its root: the built tree
// mirrors the template's tree (a placed template's root takes the place of the placement, its
// template's children first, then the placement's own extra children).
struct ObjectOverride {
    std::vector<int> path;
    ObjectProps props;
    std::string where;
};

struct ComponentOverride {
    std::vector<int> path;
    const ComponentType* type = nullptr; // the first component that is one of these (a base class works)
    std::optional<bool> enabled;
    std::vector<FieldDef> fields;
    std::string target; // "Roof/MeshRenderer", for messages
    std::string where;
};

// An object written out in full, or a placed template (`placed` set: the copy of the template's root
// takes this node's place, and the other parts are the placement's changes and additions).
struct NodeDef {
    ObjectProps props;
    int slot = -1; // the node's id in its file scope, or -1
    std::vector<ComponentDef> components;
    std::vector<NodeDef> children;
    std::shared_ptr<const TemplateDef> placed;
    std::vector<ObjectOverride> objectOverrides;
    std::vector<ComponentOverride> componentOverrides;
    std::string where;
    size_t objectCount = 1; // the objects building this node makes, placed copies included
};

// An object tree stored as data: a template file's root, or an inline template of a file. Its ids
// are its own: each built copy resolves its references against its own objects.
struct TemplateDef {
    std::string name; // "props/house", or "file.json#local" for an inline one
    NodeDef root;
    int slotCount = 0;
    // What instantiating replays, compiled from the parts above on the first instantiation
    // (TemplatePlan::of). It points into them, so it lives exactly as long as they do; the parts
    // never change once parsed, so it never goes stale. Main thread only, like building.
    mutable std::shared_ptr<const TemplatePlan> plan;
};

struct SceneDef {
    std::string file;
    std::vector<NodeDef> objects;
    int slotCount = 0;
};

} // namespace engine
