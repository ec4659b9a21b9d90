// Triangle meshes on the CPU and the primitive shapes every figure is built from. Coordinates
// are the engine's (left-handed, y up, z forward); triangles are wound so that, through the
// left-handed camera, front faces are counter-clockwise on screen (GL's default).
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace hr::render {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  ///< three per triangle
};

enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Cone, Wedge, Taper, Facet };
inline constexpr int kMeshKindCount = 9;

/// Unit cube centred on the origin (edges of length 1), flat normals.
MeshData MakeBox();
/// Sphere of diameter 1 centred on the origin. [segments >= 3, rings >= 2]
MeshData MakeSphere(int segments = 16, int rings = 10);
/// Capsule along y, diameter 1, total height 2 (like the reference engine's primitive).
MeshData MakeCapsule(int segments = 16, int capRings = 5);
/// Cylinder along y, diameter 1, height 2, capped.
MeshData MakeCylinder(int segments = 16);
/// Flat square of 10 x 10 units in the xz plane facing +y.
MeshData MakePlane();
/// Cone along y, base diameter 1 at y = -0.5, tip at y = +0.5 (horns, hats).
MeshData MakeCone(int segments = 16);
/// Ramp: unit box whose top slopes from y = +0.5 at z = -0.5 down to y = -0.5 at z = +0.5.
MeshData MakeWedge();
/// Unit box whose top face is kTaperTop of the bottom's width and depth, flat normals (limbs,
/// snouts, torsos: turned over, it widens upwards).
inline constexpr float kTaperTop = 0.62f;
MeshData MakeTaper();
/// Faceted ball of diameter 1 with flat normals: the low-poly look of bodies and heads.
/// [segments >= 3, rings >= 2]
MeshData MakeFacet(int segments = 8, int rings = 4);
MeshData MakePrimitive(MeshKind kind);

}  // namespace hr::render
