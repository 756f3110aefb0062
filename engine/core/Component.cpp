// engine/core/Component.cpp — component helpers that forward to the world.
#include "engine/core/Component.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>
#include <unordered_map>

#include "engine/core/BlockAllocator.hpp"
#include "engine/core/HandleTable.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace engine {

namespace {
// A function-local static is built on first use, so names can be registered from the constructors
// of other statics, whatever order those run in.
std::unordered_map<std::type_index, std::string>& typeNames() {
    static std::unordered_map<std::type_index, std::string> names;
    return names;
}
} // namespace

void registerComponentTypeName(const std::type_info& type, std::string name) {
    typeNames()[type] = std::move(name);
}

// A registered name wins. Otherwise the demangled C++ name is used with everything up to the last
// "::" cut off, so "game::Door" becomes "Door"; a name without "::" is kept whole.
std::string componentTypeName(const std::type_info& type) {
    auto it = typeNames().find(type);
    if (it != typeNames().end()) return it->second;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // When demangling fails, the raw type name stands in, so the result is still usable in a log
    // line.
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates its buffer with malloc, so it goes back through free, which accepts
    // the null of a failed call.
    std::free(demangled);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

void* Component::operator new(size_t size) {
    return BlockAllocator::allocateObject(size);
}

void Component::operator delete(void* block, size_t size) {
    BlockAllocator::freeObject(block, size);
}

// Over-aligned types skip the pool, whose blocks are aligned to 16 only.
void* Component::operator new(size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
}

void Component::operator delete(void* block, size_t size, std::align_val_t alignment) {
    ::operator delete(block, size, alignment);
}

// The handle is taken before any derived constructor runs, so weak references to this component
// already resolve there. object_, world_ and order_ still hold their defaults at this point.
Component::Component() {
    handle_ = HandleTable::allocate(this, true);
}

// The world forgets the component while its handle still resolves; only then is the slot released
// and every remaining weak reference reads empty. A component that never got a world skips the
// first step. Derived parts are already gone here, so a virtual call would reach only the base
// version.
Component::~Component() {
    if (world_) world_->forget(this);
    HandleTable::release(handle_);
}

Transform& Component::transform() const {
    return object_->transform();
}
World& Component::world() const {
    return *world_;
}

void Component::setEnabled(bool on) {
    // Setting the current value again is a no-op, so the world hears of real changes only. Without
    // a world, just the flag is recorded.
    if (enabled_ == on) return;
    enabled_ = on;
    if (world_) world_->setComponentEnabled(this, on);
}

// This and the scheduling calls below use world_ unchecked, so they need a component that already
// has its world; the base constructor leaves it null.
void Component::start(Sequence sequence, std::string_view name) {
    world_->startSequence(this, std::move(sequence), name);
}
void Component::stopAllSequences() {
    world_->stopSequences(this);
}
void Component::schedule(std::function<void()> call, double delay, std::string_view name) {
    // Interval 0.0 with the repeat flag false makes this a single call; scheduleRepeating takes
    // the same path with its own interval and true.
    world_->scheduleCall(this, std::move(call), delay, 0.0, false, name);
}

void Component::scheduleRepeating(std::function<void()> call, double firstDelay, double interval,
                                  std::string_view name) {
    world_->scheduleCall(this, std::move(call), firstDelay, interval, true, name);
}

void Component::cancel(std::string_view name) {
    world_->cancelCalls(this, name);
}
bool Component::isScheduled(std::string_view name) const {
    return world_->hasCall(this, name);
}

// Contacts reach a disabled component too (so it can enable itself in response), but never one whose
// object is inactive or that was never created.
bool Component::hearsContacts() const {
    // created_ is tested first, so object_ is not touched for a component that has not been
    // through creation.
    return created_ && !destroyed_ && object_->activeInHierarchy();
}

// The test is repeated for each delivery, so once one report's hook deactivates the object, the
// later reports to its components are dropped.
void Component::deliverTriggerEnter(const Contact& c) {
    if (hearsContacts()) world_->invoke(this, "triggerEnter", [&] { onTriggerEnter(c); });
}
void Component::deliverCollisionBegin(const Contact& c) {
    if (hearsContacts()) world_->invoke(this, "collisionBegin", [&] { onCollisionBegin(c); });
}
void Component::deliverParticleCollision(const Contact& c) {
    if (hearsContacts()) world_->invoke(this, "particleCollision", [&] { onParticleCollision(c); });
}

} // namespace engine
