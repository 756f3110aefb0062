// engine/graphics/PrimitiveMesh.cpp — mesh kind names and their geometry.
#include "engine/graphics/PrimitiveMesh.hpp"

#include "engine/render/Primitives.hpp"

namespace engine {

std::optional<PrimitiveMesh> primitiveMeshNamed(std::string_view name) {
    for (PrimitiveMesh m : allPrimitiveMeshes)
        if (name == primitiveMeshName(m)) return m;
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
    return {};
}

} // namespace engine
