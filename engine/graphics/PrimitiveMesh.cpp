// engine/graphics/PrimitiveMesh.cpp — mesh kind names and their geometry.
#include "engine/graphics/PrimitiveMesh.hpp"

#include <array>

#include "engine/render/Primitives.hpp"

namespace engine {

// Compares the whole name, case included, so "Box" and an empty name both give nothing.
std::optional<PrimitiveMesh> primitiveMeshNamed(std::string_view name) {
    // Every renderer that goes live looks its mesh up: compare lengths first, no strlen per name.
    static const auto names = [] {
        // Sized from allPrimitiveMeshes, so a kind added there is searched too, but it needs its
        // own case in primitiveMeshName or it is listed as "?".
        std::array<std::string_view, std::size(allPrimitiveMeshes)> out;
        // The views point at string literals, which outlive this static table.
        for (size_t i = 0; i < out.size(); ++i) out[i] = primitiveMeshName(allPrimitiveMeshes[i]);
        return out;
    }();
    // Slot i means the same kind in both arrays: "sphere" matches at i = 2 and gives
    // allPrimitiveMeshes[2].
    for (size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return allPrimitiveMeshes[i];
    return std::nullopt;
}

const char* primitiveMeshName(PrimitiveMesh mesh) {
    switch (mesh) {
    case PrimitiveMesh::box:
        return "box";
    case PrimitiveMesh::plane:
        return "plane";
    case PrimitiveMesh::sphere:
        return "sphere";
    case PrimitiveMesh::cylinder:
        return "cylinder";
    case PrimitiveMesh::cone:
        return "cone";
    case PrimitiveMesh::capsule:
        return "capsule";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

MeshData makePrimitiveMesh(PrimitiveMesh mesh) {
    switch (mesh) {
    case PrimitiveMesh::box:
        return makeBox();
    case PrimitiveMesh::plane:
        return makePlane();
    case PrimitiveMesh::sphere:
        return makeSphere();
    case PrimitiveMesh::cylinder:
        return makeCylinder();
    case PrimitiveMesh::cone:
        return makeCone();
    case PrimitiveMesh::capsule:
        return makeCapsule();
    }
    // Likewise: such a value gets an empty mesh.
    return {};
}

} // namespace engine
