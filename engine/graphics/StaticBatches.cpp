// engine/graphics/StaticBatches.cpp — grouping still renderers by look and cell; uploads on membership
// changes.
#include "engine/graphics/StaticBatches.hpp"

#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/graphics/MeshRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Splits the live renderers into instanced batches and a loose list. At each update a renderer's
// world stamp shows whether it has moved; those still for long enough and opaque are grouped by
// mesh, material, tint and ground cell. A signature over each group's members and poses tells
// whether the uploaded set still holds, and only a change sends the group through rebuild. Groups
// outlive an update so that their sets can be reused, while current_ and the loose list are filled
// afresh.
std::uint64_t mix(std::uint64_t x) { // splitmix64's finaliser
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Keys that compare equal must hash equal. The result fills only the low 32 bits, so the caller
// can pack a second float above it.
std::uint64_t bitsOf(float f) {
    if (f == 0.0f) f = 0.0f; // -0 equals 0, so it hashes as 0
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The longest column of the upper 3x3: scales of 1, 3 and 2 give 3, enough for a sphere to cover
// an unevenly scaled mesh.
float largestScale(const Mat4& model) {
    float largest = 0.0f;
    for (int c = 0; c < 3; ++c)
        largest = std::max(largest, Vec3{model.at(0, c), model.at(1, c), model.at(2, c)}.length());
    return largest;
}

} // namespace

std::size_t StaticBatches::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = mix(k.mesh.index | std::uint64_t(k.mesh.generation) << 32);
    h = mix(h ^ reinterpret_cast<std::uintptr_t>(k.material));
    h = mix(h ^ (bitsOf(k.tint.r) | bitsOf(k.tint.g) << 32));
    h = mix(h ^ (bitsOf(k.tint.b) | bitsOf(k.tint.a) << 32));
    // Through uint32_t first: a cell of -1 would otherwise sign-extend and overwrite the half that
    // holds cellZ.
    h = mix(h ^
            (static_cast<std::uint32_t>(k.cellX) | std::uint64_t(static_cast<std::uint32_t>(k.cellZ)) << 32));
    return static_cast<std::size_t>(h);
}

StaticBatches::StaticBatches(Renderer& renderer) : renderer_(renderer) {}

StaticBatches::~StaticBatches() {
    for (auto& [key, group] : groups_)
        if (group.batch.set.valid()) renderer_.releaseInstances(group.batch.set);
}

void StaticBatches::update(const std::vector<MeshRenderer*>& live, const MeshOf& meshOf,
                           std::vector<MeshRenderer*>& loose) {
    // Only the members go; groups that stay empty are erased below, and the others keep their
    // uploaded set.
    for (auto& [key, group] : groups_) group.members.clear();
    loose.clear();
    current_.clear();
    for (MeshRenderer* r : live) {
        MeshHandle mesh;
        MeshBounds bounds;
        if (!meshOf(*r, mesh, bounds)) continue;
        const Transform& t = r->transform();
        const std::uint64_t stamp = t.worldStamp();
        // Any move sends the renderer back to the loose list at once. The count stops at
        // stillFrames, so it cannot overflow.
        if (stamp != r->drawnStamp_) {
            r->drawnStamp_ = stamp;
            r->stillFrames_ = 0;
        } else if (r->stillFrames_ < stillFrames) {
            ++r->stillFrames_;
        }
        const Material* material = r->sharedMaterial().get();
        // Translucent ones stay loose because they must be sorted far to near one by one; an
        // opaque material with a tint alpha of 0.5 counts as such.
        if (r->stillFrames_ < stillFrames || material->color.a * r->color.a < 1.0f) {
            loose.push_back(r);
            continue;
        }
        const Mat4 model = t.localToWorld();
        // floor, not a bare cast: -0.5 falls in cell -1, where truncation would merge the cells on
        // both sides of zero.
        Key key{mesh, material, r->color, static_cast<int>(std::floor(model.at(0, 3) / cellSize)),
                static_cast<int>(std::floor(model.at(2, 3) / cellSize))};
        Group& g = groups_[key];
        g.bounds = bounds;
        g.members.push_back(r);
    }
    for (auto it = groups_.begin(); it != groups_.end();) {
        Group& g = it->second;
        if (g.members.size() < 2) {
            // One alone draws as it is; none: the batch is gone.
            loose.insert(loose.end(), g.members.begin(), g.members.end());
            if (g.batch.set.valid()) renderer_.releaseInstances(g.batch.set);
            it = groups_.erase(it);
            continue;
        }
        // Stamps are unique to a transform's derivation, so the sum over members names the set of
        // (renderer, pose) pairs whatever order the live list gives them in.
        std::uint64_t signature = g.members.size();
        // The inner mix ties each stamp to its renderer, and unsigned addition wraps and ignores
        // order.
        for (const MeshRenderer* r : g.members)
            signature += mix(r->drawnStamp_ ^ mix(reinterpret_cast<std::uintptr_t>(r)));
        // A new group has no set yet, so it is built whatever its signature says.
        if (signature != g.signature || !g.batch.set.valid()) {
            g.signature = signature;
            rebuild(g, it->first.mesh);
        }
        // Set even without a rebuild, as the live list may change order; any member serves, since
        // the key fixes material and tint.
        g.batch.first = g.members.front();
        current_.push_back(&g.batch);
        ++it;
    }
}

void StaticBatches::rebuild(Group& g, MeshHandle mesh) {
    const MeshBounds& local = g.bounds;
    if (g.batch.set.valid()) renderer_.releaseInstances(g.batch.set);
    scratch_.clear();
    Vec3 lo{}, hi{};
    std::vector<std::pair<Vec3, float>> spheres;
    spheres.reserve(g.members.size());
    for (const MeshRenderer* r : g.members) {
        const Mat4 model = r->transform().localToWorld();
        scratch_.push_back(model);
        Vec3 c = model.transformPoint(local.centre);
        float radius = local.radius * largestScale(model);
        Vec3 a = c - Vec3{radius, radius, radius}, b = c + Vec3{radius, radius, radius};
        // The first sphere starts the box; growing it from zero would stretch it to the world's
        // origin.
        if (spheres.empty()) {
            lo = a;
            hi = b;
        } else {
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
            hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
        }
        spheres.emplace_back(c, radius);
    }
    g.batch.centre = (lo + hi) * 0.5f;
    g.batch.radius = 0.0f;
    // Needs the final centre, hence a second pass. Spheres of radius 1 at x = 0 and x = 10 span -1
    // to 11, so the centre is 5 and the radius 5 + 1 = 6.
    for (const auto& [c, radius] : spheres)
        g.batch.radius = std::max(g.batch.radius, (c - g.batch.centre).length() + radius);
    g.batch.count = static_cast<int>(scratch_.size());
    g.batch.set = renderer_.uploadInstances(mesh, scratch_);
}

} // namespace engine
