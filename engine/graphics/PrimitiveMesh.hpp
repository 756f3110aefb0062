// engine/graphics/PrimitiveMesh.hpp — the built-in mesh kinds that scene data names, and their geometry.
#pragma once
#include "engine/render/MeshData.hpp"

#include <optional>
#include <string_view>

namespace engine {

// Each at the unit size Primitives.hpp gives it (a 1 m box, a 1 m square plane, a sphere 1 m across,
// a cylinder and a cone 1 m across and 1 m tall, a capsule 1 m across and 2 m tall): the object's
// scale sizes it.
enum class PrimitiveMesh { box, plane, sphere, cylinder, cone, capsule };

inline constexpr PrimitiveMesh allPrimitiveMeshes[] = {PrimitiveMesh::box,    PrimitiveMesh::plane,
                                                       PrimitiveMesh::sphere, PrimitiveMesh::cylinder,
                                                       PrimitiveMesh::cone,   PrimitiveMesh::capsule};

// "box", "plane", "sphere", "cylinder", "cone", "capsule"; nothing for any other name.
std::optional<PrimitiveMesh> primitiveMeshNamed(std::string_view name);
const char* primitiveMeshName(PrimitiveMesh mesh);
MeshData makePrimitiveMesh(PrimitiveMesh mesh);

} // namespace engine
