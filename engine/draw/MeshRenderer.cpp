/*
 * Turns a shape component into what a renderer needs, a model matrix, and exposes its settings as
 * named fields. Waking registers the component with the current world's MeshRendererSystem, whose
 * ForEachShown later visits it. Mesh kinds pass through the fields as names, converted both ways
 * by one table.
 */
#include "engine/draw/MeshRenderer.h"

#include <array>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace hr {
namespace {
// Indexed by the MeshKind value, so the names must stay in the enum's order; the array's size
// follows kMeshKindCount.
constexpr std::array<const char*, render::kMeshKindCount> kNames = {"box",  "sphere", "capsule", "cylinder", "plane",
                                                                    "cone", "wedge",  "taper",   "facet"};
}

bool ParseMeshKind(std::string_view name, render::MeshKind& out) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (name == kNames[i]) {
      out = static_cast<render::MeshKind>(i);
      return true;
    }
  }
  // The output is left untouched on failure, so a rejected "mesh" field keeps its previous shape.
  return false;
}

const char* MeshKindName(render::MeshKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < kNames.size() ? kNames[i] : "box";
}

void MeshRenderer::Awake() { World::Current().GetSystem<MeshRendererSystem>().Add(*this); }

// Capsules and cylinders are 2 high at size 1, hence 1.0.
float MeshRenderer::halfHeight() const {
  return mesh == render::MeshKind::Capsule || mesh == render::MeshKind::Cylinder ? 1.0f : 0.5f;
}

// Applied right to left: size, euler, offset, then pose, then the object's transform. Scaling
// first keeps offset in unscaled units.
glm::mat4 MeshRenderer::ModelMatrix(const glm::mat4& pose) const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), offset) * glm::mat4_cast(QuatFromEuler(euler)) *
                    glm::scale(glm::mat4(1.0f), size);
  return transform().localToWorldMatrix() * pose * local;
}

void MeshRenderer::Fields(FieldList& f) {
  Component::Fields(f);
  f.AddComputed(
      "mesh", [this] { return Json(MeshKindName(mesh)); },
      [this](const Json& j, std::string& err) {
        if (!j.is_string() || !ParseMeshKind(j.get<std::string>(), mesh)) {
          err = "expected one of box, sphere, capsule, cylinder, plane, cone, wedge, taper, facet";
          return false;
        }
        return true;
      });
  f.Add("color", color).Add("unlit", unlit).Add("offset", offset).Add("euler", euler).Add("size", size);
  f.AddComputed(
      "part", [this] { return Json(render::PartRoleName(part)); },
      [this](const Json& j, std::string& err) {
        if (!j.is_string() || !render::ParsePartRole(j.get<std::string>(), part)) {
          err = "expected one of \"\", body, head, leg, arm";
          return false;
        }
        return true;
      });
  f.Add("swing", swing).Add("bone", bone).Add("detailDistance", detailDistance);
}

}  // namespace hr
