// engine/core/Object.hpp — a scene object: name, tag, activation, parent and children, transform, components.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/PoolAllocator.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class World;
class Object;

// An object's children (and the world's roots) and its components, in order.
using ObjectList = std::vector<std::unique_ptr<Object>, PoolAllocator<std::unique_ptr<Object>>>;
using ComponentList = std::vector<std::unique_ptr<Component>, PoolAllocator<std::unique_ptr<Component>>>;

// Objects are owned by their parent (roots by the world) and created through World::createObject.
// An object is active in the hierarchy when it and every ancestor are active-self. Memory is freed
// only at the start of a frame (scene load) and at its end (destruction queue), so a pointer taken
// inside a frame stays valid until that frame ends; keep a Ref<Object> across frames.
class Object {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects live in the object block pool (see BlockAllocator).
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activating runs the created and enabled callbacks of the newly active subtree before returning;
    // deactivating runs disabled and stops the subtree's sequences.
    void setActive(bool active);

    Object* parent() const { return parent_; }
    // The parent as a handle: dereferencing it faults (instead of undefined behaviour) for a root.
    Ref<Object> parentRef() const { return Ref<Object>(parent_); }
    Object* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Object* child(int index) const; // MissingReference when out of range
    const ObjectList& children() const { return children_; }
    // Room for this many children and components, for a builder that knows them (one allocation
    // each instead of the growth steps).
    void reserve(size_t children, size_t components) {
        children_.reserve(children);
        components_.reserve(components);
    }
    int siblingIndex() const;
    Object* findChild(std::string_view name) const; // direct child by name
    Object* findPath(std::string_view path) const;  // "A/B/C" below this object
    bool isChildOf(const Object& ancestor) const;
    // Re-parents this object (nullptr: a root); the world pose is kept unless keepWorldPose is false.
    void setParent(Object* parent, bool keepWorldPose = true);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyPending_) return t;
        return nullptr;
    }
    // The component, or a MissingReference fault naming the type and the object.
    template <class T>
    T& requireComponent() const {
        if (T* t = getComponent<T>()) return *t;
        throw MissingReference("no " + componentTypeName(typeid(T)) + " on \"" + name_ + "\"");
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->destroyPending_) out.push_back(t);
        return out;
    }
    // Depth first from this object; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attachComponent(std::move(c), componentTypeName(typeid(T)));
        return raw;
    }
    // Adds a component built elsewhere (the reflection factory); runs its callbacks when this object
    // is active and the world is not building a scene.
    Component* attachComponent(std::unique_ptr<Component> component, const std::string& typeName);
    const ComponentList& components() const { return components_; }

    World& world() const { return *world_; }
    uint32_t handleIndex() const { return handle_; }
    Ref<Object> ref() { return Ref<Object>(this); }
    bool isDestroyPending() const { return destroyPending_; }
    bool isKeptAlive() const { return root()->keepAlive_; }

private:
    friend class World;
    Object(World& world, std::string_view name);

    World* world_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool keepAlive_ = false;
    bool destroyPending_ = false;
    Object* parent_ = nullptr;
    ObjectList children_;
    ComponentList components_;
    Transform transform_;
    uint32_t handle_ = 0;
};

} // namespace engine
