// engine/graphics/SceneGraphics.cpp — the live lists of one world's scene components.
#include "engine/graphics/SceneGraphics.hpp"

#include "engine/core/World.hpp"
#include "engine/graphics/BlobShadow.hpp"
#include "engine/graphics/Camera.hpp"
#include "engine/graphics/FogSettings.hpp"
#include "engine/graphics/Light.hpp"
#include "engine/graphics/MeshRenderer.hpp"

#include <algorithm>
#include <cassert>
#include <utility>

namespace engine {

namespace {
// Keeps one set of live component lists per world and finds it again through a process-wide
// registry of world and scene pairs. The constructor registers itself and then sweeps the world
// once; from then on components enter and leave through add and remove, which all go through
// enlist and delist. Each component's registration_ holds its scene and its slot, and the slot
// must match its place in the list for removal to work without a search.
std::vector<std::pair<const World*, SceneGraphics*>>& registry() {
    static std::vector<std::pair<const World*, SceneGraphics*>> scenes;
    return scenes;
}

// Scans by order() because delist shuffles the list, so its front need not be the oldest. An empty
// list gives null.
template <class T>
T* firstCreated(const std::vector<T*>& list) {
    T* first = nullptr;
    for (T* t : list)
        if (!first || t->order() < first->order()) first = t;
    return first;
}
} // namespace

SceneGraphics::SceneGraphics(World& world) : world_(&world) {
    // Has to come before the entry is added, or of() would find this very object.
    assert(!of(world) && "SceneGraphics: this world already has one; keep one per world");
    registry().emplace_back(&world, this);
    // Components that went live before this existed: a one-time search.
    for (Camera* c : world.findAll<Camera>()) add(*c);
    for (MeshRenderer* m : world.findAll<MeshRenderer>()) add(*m);
    for (Light* l : world.findAll<Light>()) add(*l);
    for (FogSettings* f : world.findAll<FogSettings>()) add(*f);
    for (BlobShadow* b : world.findAll<BlobShadow>()) add(*b);
}

SceneGraphics::~SceneGraphics() {
    // Components may outlive this object: clearing their registration leaves no pointer to it, and
    // makes a later remove() do nothing.
    release(cameras_);
    release(meshRenderers_);
    release(lights_);
    release(fogs_);
    release(blobShadows_);
    std::erase_if(registry(), [this](const auto& entry) { return entry.second == this; });
}

SceneGraphics* SceneGraphics::of(const World& world) {
    for (auto& [w, scene] : registry())
        if (w == &world) return scene;
    return nullptr;
}

SceneGraphics* SceneGraphics::current() {
    World* w = World::current();
    return w ? of(*w) : nullptr;
}

void SceneGraphics::camerasInDrawOrder(std::vector<Camera*>& out) const {
    out.assign(cameras_.begin(), cameras_.end());
    // The tie-break on order() makes the result independent of the shuffled list, though std::sort
    // is not stable.
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->order() < b->order();
    });
}

Light* SceneGraphics::light() const {
    return firstCreated(lights_);
}

FogSettings* SceneGraphics::fog() const {
    return firstCreated(fogs_);
}

template <class T>
void SceneGraphics::enlist(std::vector<T*>& list, T& item) {
    // Already listed, here or in another scene: a component never holds two slots.
    if (item.registration_.scene) return;
    item.registration_ = {this, static_cast<int>(list.size())};
    list.push_back(&item);
}

template <class T>
void SceneGraphics::delist(std::vector<T*>& list, T& item) {
    // Makes a second removal harmless, and guarantees that the list is not empty for back().
    if (item.registration_.scene != this) return;
    auto i = static_cast<std::size_t>(item.registration_.index);
    T* last = list.back();
    // Fills the gap with the last item: taking B (slot 1) out of A, B, C moves C to slot 1 and
    // leaves A, C.
    list[i] = last;
    last->registration_.index = static_cast<int>(i);
    list.pop_back();
    // Comes last because, when the item is itself the last one, the lines above write to its own
    // index.
    item.registration_ = {};
}

template <class T>
void SceneGraphics::release(std::vector<T*>& list) {
    for (T* t : list) t->registration_ = {};
    list.clear();
}

void SceneGraphics::add(Camera& c) {
    enlist(cameras_, c);
}
void SceneGraphics::remove(Camera& c) {
    delist(cameras_, c);
}
void SceneGraphics::add(MeshRenderer& m) {
    enlist(meshRenderers_, m);
}
void SceneGraphics::remove(MeshRenderer& m) {
    delist(meshRenderers_, m);
}
void SceneGraphics::add(Light& l) {
    enlist(lights_, l);
}
void SceneGraphics::remove(Light& l) {
    delist(lights_, l);
}
void SceneGraphics::add(FogSettings& f) {
    enlist(fogs_, f);
}
void SceneGraphics::remove(FogSettings& f) {
    delist(fogs_, f);
}
void SceneGraphics::add(BlobShadow& b) {
    enlist(blobShadows_, b);
}
void SceneGraphics::remove(BlobShadow& b) {
    delist(blobShadows_, b);
}

} // namespace engine
