// engine/data/SceneBuilder.cpp — the two building passes: create everything, then fill the fields.
#include "engine/data/SceneBuilder.hpp"

#include <cassert>

#include "engine/core/World.hpp"
#include "engine/data/ComponentType.hpp"

namespace engine {

namespace {

// Turns parsed definitions into live objects. The add calls create objects and attach components
// at once, but queue a task for each field value and component override, and finish() runs that
// queue in order. Each file scope has a table of objects by slot, filled as nodes are created; a
// task carries its table's index, so references are looked up only when the tables are complete.
// resolve() turns a parsed value into one a field accepts, recursing through lists and records.
// Tasks point into the definitions, which must stay alive and unmoved until finish() returns.
const Value* resolve(const ValueDef& def, const std::vector<Object*>& slots, Value& storage,
                     std::string& error);

} // namespace

void SceneBuilder::applyProps(Object* o, const ObjectProps& p) {
    if (p.name) o->setName(*p.name);
    if (p.tag) o->setTag(*p.tag);
    if (p.position) o->transform().setLocalPosition(*p.position);
    if (p.rotation) o->transform().setLocalRotation(*p.rotation);
    if (p.scale) o->transform().setLocalScale(*p.scale);
    // While the world is building this only sets flags: no callback runs before endBuild.
    if (p.active) o->setActive(*p.active);
}

Component* SceneBuilder::firstOf(Object* o, const ComponentType& type) {
    for (auto& c : o->components())
        if (type.isInstance(c.get())) return c.get();
    return nullptr;
}

SceneBuilder::SceneBuilder(World& world, std::vector<std::string>& errors)
    : world_(world), errors_(errors), errorsAtStart_(errors.size()) {
    assert(world.building() && "SceneBuilder: call World::beginBuild first, and endBuild after finish()");
}

void SceneBuilder::fail(std::string message) {
    errors_.push_back(std::move(message));
}

size_t SceneBuilder::newScope(int slotCount) {
    scopes_.emplace_back(static_cast<size_t>(slotCount), nullptr);
    return scopes_.size() - 1;
}

void SceneBuilder::addScene(const SceneDef& scene, std::vector<Object*>& roots) {
    // All roots of the scene share one table, so a reference in one root can reach an object under
    // another.
    size_t scope = newScope(scene.slotCount);
    for (const NodeDef& n : scene.objects) roots.push_back(addNode(n, nullptr, scope));
}

Object* SceneBuilder::addTemplate(const TemplateDef& tmpl, Object* parent) {
    return addNode(tmpl.root, parent, newScope(tmpl.slotCount));
}

Object* SceneBuilder::addNode(const NodeDef& node, Object* parent, size_t scope) {
    Object* o = nullptr;
    if (node.placed) {
        // The copy gets a table of its own: a template with 3 slots placed twice makes two tables
        // of 3, and each copy's references stay inside it. The recursion also covers a template
        // whose root is itself a placement.
        o = addNode(node.placed->root, parent, newScope(node.placed->slotCount));
        // Must follow the recursive call, which has already applied the template root's own props;
        // the later write wins.
        applyProps(o, node.props);
        for (const ObjectOverride& ov : node.objectOverrides)
            if (Object* target = walk(o, ov.path, ov.where)) applyProps(target, ov.props);
        // Queued after everything of the copy, so an override wins over the template's own value.
        for (const ComponentOverride& ov : node.componentOverrides) {
            Task t;
            t.root = o;
            t.override = &ov;
            // The placement's scope, not the copy's: references in an override use the ids of the
            // file that wrote it.
            t.scope = scope;
            tasks_.push_back(t);
        }
    } else {
        o = world_.createObject(node.props.name.value_or("Object"), parent);
        applyProps(o, node.props);
    }
    // For a placement, the slot holds the root of the copy, so an id on the placement refers to
    // that root.
    if (node.slot >= 0) scopes_[scope][static_cast<size_t>(node.slot)] = o;
    addComponents(o, node.components, scope);
    // Extra children come after the template's, so override paths counted in the template's tree
    // still match.
    for (const NodeDef& child : node.children) addNode(child, o, scope);
    return o;
}

void SceneBuilder::addComponents(Object* o, const std::vector<ComponentDef>& components, size_t scope) {
    for (const ComponentDef& def : components) {
        Component* c = o->attachComponent(def.type->create(), def.type->name);
        if (!def.enabled) c->setEnabled(false);
        for (const FieldDef& f : def.fields) {
            Task t;
            t.component = c;
            t.field = &f;
            t.scope = scope;
            tasks_.push_back(t);
        }
    }
}

// Follows child indices down from the root: {1, 0} is the first child of the second child, and an
// empty path gives the root itself.
Object* SceneBuilder::walk(Object* root, const std::vector<int>& path, const std::string& where) {
    Object* o = root;
    for (int i : path) {
        // The parser resolved the path against the template's tree, which the copy mirrors.
        if (i < 0 || i >= o->childCount()) {
            fail(where + ": the placed copy has no such child (its template changed shape)");
            return nullptr;
        }
        o = o->children()[static_cast<size_t>(i)].get();
    }
    return o;
}

// A failed task does not stop the rest, so one run reports every failure. The result compares
// error counts: with 2 errors at construction, 2 at the end still means success.
bool SceneBuilder::finish() {
    for (const Task& t : tasks_) {
        if (t.override)
            applyOverride(t);
        else
            fill(t.component, *t.field, scopes_[t.scope]);
    }
    tasks_.clear();
    return errors_.size() == errorsAtStart_;
}

void SceneBuilder::applyOverride(const Task& t) {
    const ComponentOverride& ov = *t.override;
    Object* target = walk(t.root, ov.path, ov.where);
    if (!target) return;
    Component* c = firstOf(target, *ov.type);
    if (!c) {
        fail(ov.where + ": \"" + ov.target + "\": object \"" + target->name() + "\" has no " + ov.type->name +
             " component");
        return;
    }
    if (ov.enabled) c->setEnabled(*ov.enabled);
    for (const FieldDef& f : ov.fields) fill(c, f, scopes_[t.scope]);
}

void SceneBuilder::fill(Component* c, const FieldDef& f, const Slots& slots) {
    std::string error;
    if (!fillField(c, f, slots, error)) fail(std::move(error));
}

bool SceneBuilder::fillField(Component* c, const FieldDef& f, const std::vector<Object*>& slots,
                             std::string& error) {
    // Must outlive the set() call, because resolve() may return a pointer to it.
    Value storage;
    const Value* v = resolve(f.value, slots, storage, error);
    // The message from resolve() already names its place, so unlike a failure of set() it gets no
    // prefix here.
    if (!v) return false;
    if (f.field->set(c, *v, error)) return true;
    error = f.where + ": " + error;
    return false;
}

namespace {

// Returns the value to hand to the field: the constant itself, or `storage` filled with the targets
// of this instance. Null (with "where: what" in `error`) when a reference does not resolve.
const Value* resolve(const ValueDef& s, const std::vector<Object*>& slots, Value& storage,
                     std::string& error) {
    switch (s.form) {
    case ValueDef::Form::Constant:
        return &s.constant;
    case ValueDef::Form::ObjectRef:
        storage = Value::ofObject(Ref<Object>(slots[static_cast<size_t>(s.slot)]));
        return &storage;
    case ValueDef::Form::ComponentRef: {
        Object* o = slots[static_cast<size_t>(s.slot)];
        if (!s.type) {
            // The field's component class is not registered: the field takes the object and picks
            // its first component of that class itself (and says so when there is none).
            storage = Value::ofObject(Ref<Object>(o));
            return &storage;
        }
        // A slot still null takes the same error path as an object without the component.
        Component* c = o ? SceneBuilder::firstOf(o, *s.type) : nullptr;
        if (!c) {
            error = s.where + ": object \"@" + s.name + "\" has no " + s.type->name + " component";
            return nullptr;
        }
        storage = Value::ofComponent(Ref<Component>(c));
        return &storage;
    }
    case ValueDef::Form::List: {
        storage = Value::ofList({});
        storage.items.reserve(s.items.size());
        for (const ValueDef& item : s.items) {
            Value inner;
            // For a list of a reference and a constant, the first result is in `inner` and can be
            // moved; the second points into the definition, which must stay intact for later
            // builds, so it is copied.
            const Value* r = resolve(item, slots, inner, error);
            if (!r) return nullptr;
            // Not a conditional: with a const lvalue on one side it copies `inner` too.
            if (r == &inner)
                storage.items.push_back(std::move(inner));
            else
                storage.items.push_back(*r);
        }
        return &storage;
    }
    case ValueDef::Form::Record: {
        storage = Value::record();
        for (const auto& [name, field] : s.fields) {
            Value inner;
            const Value* r = resolve(field, slots, inner, error);
            if (!r) return nullptr;
            if (r == &inner)
                storage.fields.emplace_back(name, std::move(inner));
            else
                storage.fields.emplace_back(name, *r);
        }
        return &storage;
    }
    case ValueDef::Form::TemplateLink: {
        std::shared_ptr<const TemplateDef> t = s.link.lock();
        if (!t) {
            error = s.where + ": template \"" + s.name +
                    "\" is no longer loaded (its scene loader was destroyed)";
            return nullptr;
        }
        storage = Value::ofString(s.name);
        // The value carries the name as its string and a strong pointer as its payload, so the
        // template stays alive as long as the payload is held.
        storage.payload = std::move(t);
        return &storage;
    }
    }
    return nullptr;
}

} // namespace

} // namespace engine
