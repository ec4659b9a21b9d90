// MeshRenderer: draws one primitive shape with a flat colour at its object's transform, moved
// and sized by a local pose of its own so that one object can carry a few shapes (a figure's
// body, head and horns). Gameplay attaches these; the renderer collects them every frame.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/draw/FigurePose.h"
#include "engine/draw/MeshData.h"

namespace hr {

class MeshRenderer final : public Component {
  HR_COMPONENT(MeshRenderer)

 public:
  MeshRenderer() = default;
  MeshRenderer(render::MeshKind kind, Color colour) : mesh(kind), color(colour) {}

  bool WantsUpdates() const override { return false; }
  void Awake() override;

  render::MeshKind mesh = render::MeshKind::Box;
  /// Alpha below 1 draws see-through.
  Color color{1.0f};
  /// Flat colour without light (markers, glows).
  bool unlit = false;
  /// Pose of the shape in the object's space.
  Vec3 offset{0.0f};
  Vec3 euler{0.0f};
  Vec3 size{1.0f};
  /// What the shape is to a figure posed by its object's Animator (legs swing, heads nod).
  render::PartRole part = render::PartRole::None;
  /// Where a limb's swing starts in the cycle [0, 1): opposite legs 0 and 0.5.
  float swing = 0;
  /// The bone of the object's Figure that carries the shape (its pose is then in that bone's
  /// frame, and part and swing are not used); -1: none.
  int bone = -1;
  /// Farther than this from the camera the shape is left out: eyes and nostrils are then under a
  /// pixel, and every shape costs the rasteriser's setup. [units; 0: always drawn]
  float detailDistance = 0;

  /// The shape's model matrix in the world; pose goes between the object and the shape.
  glm::mat4 ModelMatrix(const glm::mat4& pose = glm::mat4(1.0f)) const;
  /// Half the mesh's height at size 1, where limbs attach.
  float halfHeight() const;

  void Fields(FieldList& fields) override;
};

/// Parses a primitive's name ("box", "sphere", ...); false for an unknown one.
bool ParseMeshKind(std::string_view name, render::MeshKind& out);
const char* MeshKindName(render::MeshKind kind);

/// The live mesh renderers of a world, in the order they woke.
class MeshRendererSystem final : public System {
 public:
  void Add(MeshRenderer& r) { renderers_.emplace_back(&r); }
  /// Calls fn for every renderer that is on an active object and enabled; drops dead ones.
  template <class F>
  void ForEachShown(F&& fn) {
    std::size_t live = 0;
    for (std::size_t i = 0; i < renderers_.size(); ++i) {
      MeshRenderer* r = renderers_[i].get();
      if (r == nullptr || r->IsDestroying()) continue;
      if (live != i) renderers_[live] = renderers_[i];
      ++live;
      if (r->isActiveAndEnabled()) fn(*r);
    }
    renderers_.resize(live);
  }
  std::size_t size() const { return renderers_.size(); }

 private:
  std::vector<Ref<MeshRenderer>> renderers_;
};

}  // namespace hr
