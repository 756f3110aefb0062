// engine/data/TemplatePlan.cpp — compiling a template (a dry run of SceneBuilder's passes) and replaying it.
#include "engine/data/TemplatePlan.hpp"

#include <cassert>
#include <utility>

#include "engine/core/World.hpp"
#include "engine/data/SceneBuilder.hpp"

namespace engine {

namespace {

// Whether a constant can be converted before the copy exists: objects and components inside a value
// are the copy's own.
bool independentOfCopy(const Value& v) {
    if (v.kind == Value::Kind::Object || v.kind == Value::Kind::Component) return false;
    for (const Value& item : v.items)
        if (!independentOfCopy(item)) return false;
    for (const ValueField& field : v.fields)
        if (!independentOfCopy(field.second)) return false;
    return true;
}

void merge(ObjectProps& into, const ObjectProps& p) {
    if (p.tag) into.tag = p.tag;
    if (p.active) into.active = p.active;
    if (p.position) into.position = p.position;
    if (p.rotation) into.rotation = p.rotation;
    if (p.scale) into.scale = p.scale;
}

// The buffers one build fills. A build takes them from the pool and gives them back, so copies made
// one after another reuse the same memory; a build that finds the pool taken (it cannot nest, but a
// release build does not assert that) simply allocates its own.
struct Scratch {
    std::vector<Object*> objects;
    std::vector<Component*> components;
    std::vector<std::vector<Object*>> slots;
};

Scratch& pool() {
    static Scratch scratch;
    return scratch;
}

class ScratchLease {
public:
    ScratchLease() { std::swap(scratch, pool()); }
    ~ScratchLease() { std::swap(scratch, pool()); }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    Scratch scratch;
};

} // namespace

// SceneBuilder::addNode and finish() run on indices instead of objects: the same recursion, in the
// same order, recording what each step does.
class TemplatePlan::Compiler {
public:
    explicit Compiler(TemplatePlan& plan) : plan_(plan) {}

    void compile(const TemplateDef& tmpl) {
        plan_.objects_.reserve(tmpl.root.objectCount);
        addNode(tmpl.root, -1, newScope(tmpl.slotCount));
        for (const Task& t : tasks_) {
            if (t.override)
                addOverride(t);
            else
                addWrite(t.component, *t.field, t.scope);
        }
    }

private:
    struct Task {
        int component = -1; // a field to fill
        const FieldDef* field = nullptr;
        int root = -1; // or a component override on a placed copy
        const ComponentOverride* override = nullptr;
        int scope = 0;
    };

    int newScope(int slotCount) {
        plan_.scopes_.emplace_back(static_cast<size_t>(slotCount), -1);
        return static_cast<int>(plan_.scopes_.size()) - 1;
    }

    int newObject(int parent, std::string name) {
        const int o = static_cast<int>(plan_.objects_.size());
        ObjectInit init;
        init.parent = parent;
        init.name = std::move(name);
        plan_.objects_.push_back(std::move(init));
        plan_.steps_.push_back({o, nullptr, true});
        children_.emplace_back();
        if (parent >= 0) children_[static_cast<size_t>(parent)].push_back(o);
        return o;
    }

    // Folding every change to an object into one set of props is exact: while the world is building,
    // applying props only stores values and flags (no callback runs, nothing reads them), so the last
    // value of each prop is all that remains. An inactive object is made inactive as soon as it is
    // created, which gives its children the same flags as deactivating it after them would.
    void apply(int o, const ObjectProps& p) {
        ObjectInit& init = plan_.objects_[static_cast<size_t>(o)];
        if (p.name) init.name = *p.name;
        merge(init.props, p);
    }

    int addNode(const NodeDef& node, int parent, int scope) {
        int o = -1;
        if (node.placed) {
            o = addNode(node.placed->root, parent, newScope(node.placed->slotCount));
            apply(o, node.props);
            for (const ObjectOverride& ov : node.objectOverrides)
                if (int target = walk(o, ov.path, ov.where); target >= 0) apply(target, ov.props);
            for (const ComponentOverride& ov : node.componentOverrides)
                tasks_.push_back({.root = o, .override = &ov, .scope = scope});
        } else {
            o = newObject(parent, node.props.name.value_or("Object"));
            apply(o, node.props);
        }
        if (node.slot >= 0) plan_.scopes_[static_cast<size_t>(scope)][static_cast<size_t>(node.slot)] = o;
        for (const ComponentDef& def : node.components) {
            plan_.steps_.push_back({o, def.type, def.enabled});
            const int c = plan_.componentSlots_++;
            for (const FieldDef& f : def.fields)
                tasks_.push_back({.component = c, .field = &f, .scope = scope});
        }
        for (const NodeDef& child : node.children) addNode(child, o, scope);
        return o;
    }

    int walk(int root, const std::vector<int>& path, const std::string& where) {
        int o = root;
        for (int i : path) {
            const std::vector<int>& children = children_[static_cast<size_t>(o)];
            if (i < 0 || i >= static_cast<int>(children.size())) {
                plan_.errors_.push_back(where +
                                        ": the placed copy has no such child (its template changed shape)");
                return -1;
            }
            o = children[static_cast<size_t>(i)];
        }
        return o;
    }

    void addOverride(const Task& t) {
        const int target = walk(t.root, t.override->path, t.override->where);
        if (target < 0) return;
        Write w;
        w.component = plan_.componentSlots_++;
        w.override = t.override;
        w.object = target;
        const int c = w.component;
        plan_.writes_.push_back(std::move(w));
        for (const FieldDef& f : t.override->fields) addWrite(c, f, t.scope);
    }

    void addWrite(int component, const FieldDef& f, int scope) {
        Write w;
        w.component = component;
        w.scope = scope;
        if (f.value.form == ValueDef::Form::Constant && f.field->prepare &&
            independentOfCopy(f.value.constant)) {
            std::string ignored; // a value that does not fit is written the slow way, which reports it
            w.prepared = f.field->prepare(f.value.constant, ignored);
        }
        if (!w.prepared) {
            w.field = &f;
            plan_.needsSlots_ = true;
        }
        plan_.writes_.push_back(std::move(w));
    }

    TemplatePlan& plan_;
    std::vector<Task> tasks_;
    std::vector<std::vector<int>> children_; // per object, in creation order: what walk() follows
};

TemplatePlan::TemplatePlan(const TemplateDef& tmpl) {
    Compiler(*this).compile(tmpl);
    for (const ObjectInit& o : objects_)
        if (o.parent >= 0) ++objects_[static_cast<size_t>(o.parent)].children;
    for (const Step& step : steps_)
        if (step.type) ++objects_[static_cast<size_t>(step.object)].components;
}

const TemplatePlan& TemplatePlan::of(const TemplateDef& tmpl) {
    if (!tmpl.plan) tmpl.plan = std::make_shared<const TemplatePlan>(tmpl);
    return *tmpl.plan;
}

Object* TemplatePlan::build(World& world, Object* parent, const Vec3* position, const Quat* rotation,
                            std::vector<std::string>& errors) const {
    assert(world.building() && "TemplatePlan::build: call World::beginBuild first");
    ScratchLease lease;
    Scratch& s = lease.scratch;
    s.objects.resize(objects_.size());
    s.components.resize(static_cast<size_t>(componentSlots_));

    // The first pass: objects and components, in creation order.
    size_t attached = 0;
    for (const Step& step : steps_) {
        if (!step.type) {
            const ObjectInit& init = objects_[static_cast<size_t>(step.object)];
            Object* o = world.createObject(
                init.name, init.parent < 0 ? parent : s.objects[static_cast<size_t>(init.parent)]);
            o->reserve(static_cast<size_t>(init.children), static_cast<size_t>(init.components));
            // Before its children exist: an inactive object makes them inactive as they are created.
            SceneBuilder::applyProps(o, init.props);
            s.objects[static_cast<size_t>(step.object)] = o;
        } else {
            Component* c = s.objects[static_cast<size_t>(step.object)]->attachComponent(step.type->create(),
                                                                                        step.type->name);
            if (!step.enabled) c->setEnabled(false);
            s.components[attached++] = c;
        }
    }
    Object* root = s.objects.front();
    if (position) root->transform().setPosition(*position);
    if (rotation) root->transform().setRotation(*rotation);
    errors.insert(errors.end(), errors_.begin(), errors_.end());

    // The second pass: the fields, in the order finish() fills them.
    if (needsSlots_) {
        s.slots.resize(scopes_.size());
        for (size_t i = 0; i < scopes_.size(); ++i) {
            s.slots[i].resize(scopes_[i].size());
            for (size_t k = 0; k < scopes_[i].size(); ++k)
                s.slots[i][k] = scopes_[i][k] < 0 ? nullptr : s.objects[static_cast<size_t>(scopes_[i][k])];
        }
    }
    for (const Write& w : writes_) {
        if (w.override) {
            const ComponentOverride& ov = *w.override;
            Object* target = s.objects[static_cast<size_t>(w.object)];
            Component* c = SceneBuilder::firstOf(target, *ov.type);
            if (!c)
                errors.push_back(ov.where + ": \"" + ov.target + "\": object \"" + target->name() +
                                 "\" has no " + ov.type->name + " component");
            else if (ov.enabled)
                c->setEnabled(*ov.enabled);
            s.components[static_cast<size_t>(w.component)] = c;
            continue;
        }
        Component* c = s.components[static_cast<size_t>(w.component)];
        if (!c) continue; // an override that found no component, reported above
        if (w.prepared) {
            w.prepared(c);
            continue;
        }
        std::string error;
        if (!SceneBuilder::fillField(c, *w.field, s.slots[static_cast<size_t>(w.scope)], error))
            errors.push_back(std::move(error));
    }
    return root;
}

} // namespace engine
