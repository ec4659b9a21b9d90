/*
 * Builds the primitive meshes as vertices with normals plus triangle indices, around the origin.
 * The Make functions choose corners or a profile of rings and hand them to the Add helpers, which
 * append to the mesh and send each triangle through AddTriangle, where the winding is settled.
 * Vertices are shared where shading should be smooth and repeated where an edge should look hard.
 * MakePrimitive picks the builder for a MeshKind.
 */
#include "engine/draw/MeshData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hr::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Adds a triangle wound so that it faces along `outward`.
void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward) {
  const glm::vec3& pa = m.vertices[a].position;
  const glm::vec3& pb = m.vertices[b].position;
  const glm::vec3& pc = m.vertices[c].position;
  // A right-handed counter-clockwise triangle seen from outside turns clockwise on screen once
  // the left-handed camera mirrors it, so those are flipped.
  glm::vec3 n = glm::cross(pb - pa, pc - pa);
  // Callers may list corners in either direction, since only the side that outward lies on
  // matters, not its length. Corners (0,0,0), (0,0,1), (1,0,0) give a cross product of +y, so for
  // an outward of +y the last two are swapped.
  if (glm::dot(n, outward) > 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must go round the edge in order, because the quad is split along a to c. Each quad
// gets four vertices of its own, which keeps its normal flat and its edges hard.
void AddQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  for (const glm::vec3& p : {a, b, c, d}) m.vertices.push_back({p, normal});
  AddTriangle(m, base, base + 1, base + 2, normal);
  AddTriangle(m, base, base + 2, base + 3, normal);
}

// A surface of revolution around y from a profile of (radius, y, normal) rings, smooth shaded.
struct Ring {
  float radius;
  float y;
  glm::vec2 normal;  // (radial, y)
};

void AddLathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
  auto base = static_cast<std::uint32_t>(m.vertices.size());
  // The extra column repeats the first one after a full turn, so the faces can use a + 1 without
  // wrapping round.
  const int columns = segments + 1;
  for (const Ring& r : rings) {
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      glm::vec3 dir(std::cos(a), 0, std::sin(a));
      glm::vec3 n = glm::normalize(dir * r.normal.x + glm::vec3(0, r.normal.y, 0));
      m.vertices.push_back({glm::vec3(dir.x * r.radius, r.y, dir.z * r.radius), n});
    }
  }
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      // With 16 segments a ring has 17 vertices, so for ring 1 and s = 2 the corners are base +
      // 19, 20, 36 and 37.
      auto a = base + static_cast<std::uint32_t>(i * static_cast<size_t>(columns) + static_cast<size_t>(s));
      auto b = a + 1;
      auto c = a + static_cast<std::uint32_t>(columns);
      auto d = c + 1;
      glm::vec3 mid = (m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal + m.vertices[d].normal);
      // Degenerate triangles at the poles are skipped.
      if (rings[i].radius > 1e-6f) AddTriangle(m, a, b, d, mid);
      if (rings[i + 1].radius > 1e-6f) AddTriangle(m, a, d, c, mid);
    }
  }
}

// The disc has its own rim vertices instead of sharing those of the side, so the edge stays sharp.
// facing is the y of the normal: 1 for a top, -1 for a bottom.
void AddDisc(MeshData& m, float y, float radius, int segments, float facing) {
  auto centre = static_cast<std::uint32_t>(m.vertices.size());
  glm::vec3 n(0, facing, 0);
  m.vertices.push_back({glm::vec3(0, y, 0), n});
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    m.vertices.push_back({glm::vec3(std::cos(a) * radius, y, std::sin(a) * radius), n});
  }
  for (int s = 0; s < segments; ++s) {
    AddTriangle(m, centre, centre + 1 + static_cast<std::uint32_t>(s), centre + 2 + static_cast<std::uint32_t>(s), n);
  }
}

}  // namespace

MeshData MakeBox() {
  MeshData m;
  const float h = 0.5f;
  AddQuad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  AddQuad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  AddQuad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

MeshData MakeSphere(int segments, int rings) {
  // Fewer than 3 segments or 2 rings would enclose no volume; 2 rings give pole, equator and pole.
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Ring> profile;
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 = bottom pole
    float radial = std::sin(phi);
    float up = -std::cos(phi);
    // On a sphere about the origin the unit direction serves as the normal too.
    profile.push_back({0.5f * radial, 0.5f * up, {radial, up}});
  }
  MeshData m;
  AddLathe(m, profile, segments);
  return m;
}

// Two half spheres of radius 0.5 centred at y = -0.5 and 0.5, so the whole is 2 high.
MeshData MakeCapsule(int segments, int capRings) {
  segments = std::max(segments, 3);
  capRings = std::max(capRings, 1);
  std::vector<Ring> profile;
  const float radius = 0.5f;
  for (int r = 0; r <= capRings; ++r) {  // bottom cap, pole to equator
    float phi = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(capRings);
    float radial = std::sin(phi);
    float up = -std::cos(phi);
    profile.push_back({radius * radial, -0.5f + radius * up, {radial, up}});
  }
  // The equator is added a second time, 1 higher; the strip between the two equator rings forms
  // the straight side.
  for (int r = 0; r <= capRings; ++r) {  // top cap, equator to pole
    float phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(r) / static_cast<float>(capRings);
    float radial = std::sin(phi);
    float up = -std::cos(phi);
    profile.push_back({radius * radial, 0.5f + radius * up, {radial, up}});
  }
  MeshData m;
  AddLathe(m, profile, segments);
  return m;
}

// 2 high and 1 across, like the capsule.
MeshData MakeCylinder(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  AddLathe(m, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}}, segments);
  AddDisc(m, 1.0f, 0.5f, segments, 1);
  AddDisc(m, -1.0f, 0.5f, segments, -1);
  return m;
}

MeshData MakeCone(int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  // Slant normal of a cone with radius 0.5 over height 1.
  glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
  // The tip is a ring of radius 0 and not a single vertex, so each column keeps its own slanted
  // normal there.
  AddLathe(m, {{0.5f, -0.5f, n}, {0.0f, 0.5f, n}}, segments);
  AddDisc(m, -0.5f, 0.5f, segments, -1);
  return m;
}

MeshData MakeWedge() {
  MeshData m;
  const float h = 0.5f;
  glm::vec3 slope = glm::normalize(glm::vec3(0, 1, 1));
  // The slope falls from the top edge at -z to the bottom edge at +z; the two triangular ends are
  // added in the loop below.
  AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, -h, h}, {-h, -h, h}, slope);
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});
  AddQuad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  for (float x : {-h, h}) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    glm::vec3 n(x > 0 ? 1.f : -1.f, 0, 0);
    m.vertices.push_back({{x, -h, -h}, n});
    m.vertices.push_back({{x, h, -h}, n});
    m.vertices.push_back({{x, -h, h}, n});
    AddTriangle(m, base, base + 1, base + 2, n);
  }
  return m;
}

// 10 by 10 units at y = 0 with 121 shared vertices and 200 triangles, all facing up.
MeshData MakePlane() {
  MeshData m;
  const float h = 5.0f;
  const int cells = 10;  // subdivided so that per-vertex fog and light stay smooth
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      m.vertices.push_back(
          {glm::vec3(-h + 2 * h * static_cast<float>(x) / cells, 0, -h + 2 * h * static_cast<float>(z) / cells),
           {0, 1, 0}});
    }
  }
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      auto a = static_cast<std::uint32_t>(z * (cells + 1) + x);
      auto b = a + 1;
      auto c = a + static_cast<std::uint32_t>(cells + 1);
      auto d = c + 1;
      AddTriangle(m, a, b, d, {0, 1, 0});
      AddTriangle(m, a, d, c, {0, 1, 0});
    }
  }
  return m;
}

MeshData MakeTaper() {
  MeshData m;
  const float b = 0.5f, t = 0.5f * kTaperTop, h = 0.5f;
  // Side normals lean out by the slope of the sides.
  const float lean = (b - t) / (2 * h);
  auto side = [&](glm::vec3 n) { return glm::normalize(n + glm::vec3(0, lean, 0)); };
  AddQuad(m, {b, -h, -b}, {t, h, -t}, {t, h, t}, {b, -h, b}, side({1, 0, 0}));
  AddQuad(m, {-b, -h, -b}, {-b, -h, b}, {-t, h, t}, {-t, h, -t}, side({-1, 0, 0}));
  AddQuad(m, {-b, -h, b}, {b, -h, b}, {t, h, t}, {-t, h, t}, side({0, 0, 1}));
  AddQuad(m, {-b, -h, -b}, {-t, h, -t}, {t, h, -t}, {b, -h, -b}, side({0, 0, -1}));
  AddQuad(m, {-t, h, -t}, {-t, h, t}, {t, h, t}, {t, h, -t}, {0, 1, 0});
  AddQuad(m, {-b, -h, -b}, {b, -h, -b}, {b, -h, b}, {-b, -h, b}, {0, -1, 0});
  return m;
}

// The same points as a sphere, but each triangle has three vertices of its own and one flat
// normal. The two triangles of a cell lie in one plane, so they look like a single facet.
MeshData MakeFacet(int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  auto point = [&](int s, int r) {
    const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 = bottom pole
    const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    return glm::vec3(0.5f * std::sin(phi) * std::cos(a), -0.5f * std::cos(phi), 0.5f * std::sin(phi) * std::sin(a));
  };
  MeshData m;
  auto face = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 centre = (a + b + c) / 3.0f;
    glm::vec3 n = glm::cross(b - a, c - a);
    // The solid is convex around the origin, so the centre of a face also points outwards.
    if (glm::dot(n, centre) < 0) n = -n;
    const float len = glm::length(n);
    // Drops triangles without area before the division by their length.
    if (len < 1e-9f) return;
    n /= len;
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const glm::vec3& p : {a, b, c}) m.vertices.push_back({p, n});
    AddTriangle(m, base, base + 1, base + 2, n);
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const glm::vec3 a = point(s, r), b = point(s + 1, r), c = point(s + 1, r + 1), d = point(s, r + 1);
      // In the bottom row a and b meet at the pole, so this half is left out there; in the top row
      // c and d meet, so the other half is. With 8 segments and 4 rings that leaves 48 triangles.
      if (r > 0) face(a, b, c);
      if (r + 1 < rings) face(a, c, d);
      else if (r == 0) face(a, b, c);
    }
  }
  return m;
}

MeshData MakePrimitive(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box: return MakeBox();
    case MeshKind::Sphere: return MakeSphere();
    case MeshKind::Capsule: return MakeCapsule();
    case MeshKind::Cylinder: return MakeCylinder();
    case MeshKind::Plane: return MakePlane();
    case MeshKind::Cone: return MakeCone();
    case MeshKind::Wedge: return MakeWedge();
    case MeshKind::Taper: return MakeTaper();
    case MeshKind::Facet: return MakeFacet();
  }
  // Reached only by a value outside the enum, which gets a box.
  return MakeBox();
}

}  // namespace hr::render
