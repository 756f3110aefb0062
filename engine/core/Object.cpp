// engine/core/Object.cpp — hierarchy, activation and component attachment.
#include "engine/core/Object.hpp"

#include "engine/core/BlockAllocator.hpp"
#include "engine/core/HandleTable.hpp"
#include "engine/core/World.hpp"

namespace engine {

// Keeps one scene object's place in the hierarchy: its memory, handle, parent and child links, and
// attached components. Lookups walk parent_ and children_ directly, while changes of activation,
// parent or components go to the World, which runs the callbacks they call for. setActive and
// attachComponent store their own state before that call, because the World reads it back during
// it.
void* Object::operator new(size_t size) {
    return BlockAllocator::allocateObject(size);
}

void Object::operator delete(void* block, size_t size) {
    BlockAllocator::freeObject(block, size);
}

Object::Object(World& world, std::string_view name) : world_(&world), name_(name), transform_(*this) {
    handle_ = HandleTable::allocate(this, false);
}

Object::~Object() {
    // Children first, then components in reverse, so nothing outlives what it was attached to.
    children_.clear();
    while (!components_.empty()) components_.pop_back();
    // Released last, so a Ref to this object still resolves while its children and components are
    // being destroyed.
    HandleTable::release(handle_);
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent only the flag is recorded: activeSelf_ becomes true, wanted stays
    // false and equals activeInHierarchy_, and no callback runs.
    bool wanted = active && (parent_ ? parent_->activeInHierarchy_ : true);
    if (wanted == activeInHierarchy_) return;
    if (wanted)
        world_->activateSubtree(this);
    else
        world_->deactivateSubtree(this);
}

Object* Object::root() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    return const_cast<Object*>(o);
}

Object* Object::child(int index) const {
    if (index < 0 || index >= childCount())
        throw MissingReference("child " + std::to_string(index) + " of \"" + name_ + "\" out of range");
    return children_[static_cast<size_t>(index)].get();
}

int Object::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

Object* Object::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Empty parts are skipped, so "/A//B/" finds the same object as "A/B", and an empty path gives
// this object. Each part takes the first child of that name, without backtracking to a later
// namesake.
Object* Object::findPath(std::string_view path) const {
    const Object* o = this;
    while (!path.empty() && o) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) o = o->findChild(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Object*>(o);
}

bool Object::isChildOf(const Object& ancestor) const {
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void Object::setParent(Object* parent, bool keepWorldPose) {
    Object* before = parent_;
    world_->reparent(this, parent, keepWorldPose);
    // The cached world poses below notice the new parent by themselves; the local stamp marks the move
    // for mirrors of poses relative to an ancestor (physics compounds), even when the local pose is kept.
    if (parent_ != before) transform_.parentChanged();
}

Component* Object::attachComponent(std::unique_ptr<Component> component, const std::string& typeName) {
    Component* c = component.get();
    c->object_ = this;
    c->world_ = world_;
    c->typeName_ = typeName;
    c->order_ = world_->nextOrder();
    components_.push_back(std::move(component));
    // Comes last because it may run onCreated at once, which can then use object_ and find the
    // component in components_.
    world_->attached(c);
    return c;
}

} // namespace engine
