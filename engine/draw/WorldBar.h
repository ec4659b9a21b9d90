// WorldBar: a small bar drawn over a point above its object, such as the health bar over a
// person's head. It is placed through the scene's camera every frame and drawn beneath the
// canvases, smaller with distance; nothing is drawn for points behind the camera.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/draw/SceneFrame.h"
#include "engine/draw/UiDrawList.h"

namespace hr {

class WorldBar final : public Component {
  HR_COMPONENT(WorldBar)

 public:
  bool WantsUpdates() const override { return false; }
  void Awake() override;

  /// Share of the bar filled. [0, 1]
  float fill = 1;
  Color color{0.25f, 0.85f, 0.3f, 1.0f};
  Color background{0.08f, 0.08f, 0.1f, 0.75f};
  /// Where the bar sits, from the object's position in world units.
  Vec3 offset{0.0f, 2.3f, 0.0f};
  /// Reference pixels at 10 units from the camera.
  Vec2 size{90.0f, 12.0f};

  void Fields(FieldList& fields) override;
};

class WorldBarSystem final : public System {
 public:
  void Add(WorldBar& b) { bars_.emplace_back(&b); }
  template <class F>
  void ForEachShown(F&& fn) {
    std::size_t live = 0;
    for (std::size_t i = 0; i < bars_.size(); ++i) {
      WorldBar* b = bars_[i].get();
      if (b == nullptr || b->IsDestroying()) continue;
      if (live != i) bars_[live] = bars_[i];
      ++live;
      if (b->isActiveAndEnabled()) fn(*b);
    }
    bars_.resize(live);
  }

 private:
  std::vector<Ref<WorldBar>> bars_;
};

namespace render {
/// Puts the world's bars into the list, before what is there, seen through viewProjection.
void AddWorldBars(World& world, const glm::mat4& viewProjection, const glm::vec3& eye, UiDrawList& list);
}  // namespace render

}  // namespace hr
