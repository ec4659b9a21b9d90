/*
 * Projects each shown bar's anchor point through the camera and adds two boxes to the interface
 * list, a background and a filled front. Bars get here by registering with WorldBarSystem when
 * they wake. The boxes are gathered apart and put into the list in one go.
 */
#include "engine/draw/WorldBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace hr {

void WorldBar::Awake() { World::Current().GetSystem<WorldBarSystem>().Add(*this); }

void WorldBar::Fields(FieldList& f) {
  Component::Fields(f);
  f.AddComputed(
      "fill", [this] { return Json(fill); },
      [this](const Json& j, std::string& err) {
        float v = 0;
        if (!FieldTraits<float>::Set(v, j, err)) return false;
        // A value outside the range is pulled in rather than refused: 1.5 is stored as 1.
        fill = std::clamp(v, 0.0f, 1.0f);
        return true;
      });
  f.Add("color", color).Add("background", background).Add("offset", offset).Add("size", size);
}

namespace render {

void AddWorldBars(World& world, const glm::mat4& viewProjection, const glm::vec3& eye, UiDrawList& list) {
  WorldBarSystem* bars = world.FindSystem<WorldBarSystem>();
  if (bars == nullptr) return;
  std::vector<std::variant<UiBox, UiLabel>> added;
  bars->ForEachShown([&](WorldBar& bar) {
    const glm::vec3 at = bar.transform().position() + bar.offset;
    const glm::vec4 clip = viewProjection * glm::vec4(at, 1.0f);
    // Written as a negated test so that a NaN w is skipped too.
    if (!(clip.w > 1e-4f)) return;  // behind the camera
    const glm::vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    // The margin past 1 keeps a bar whose centre has just left the screen while its edge still
    // shows.
    if (std::fabs(ndc.x) > 1.2f || std::fabs(ndc.y) > 1.2f) return;
    const glm::vec2 layout = UiScreen::LayoutSize();
    const glm::vec2 centre((ndc.x * 0.5f + 0.5f) * layout.x, (0.5f - ndc.y * 0.5f) * layout.y);
    const float distance = std::max(glm::distance(at, eye), 0.01f);
    // Full size at 10 units: 90 x 12 becomes 45 x 6 at 20. The scale stops growing nearer than
    // 6.25 units and stops shrinking beyond about 28.6.
    const glm::vec2 half = glm::max(bar.size, glm::vec2(0.0f)) * std::clamp(10.0f / distance, 0.35f, 1.6f) * 0.5f;
    UiBox back;
    back.min = centre - half - 2.0f;
    back.max = centre + half + 2.0f;
    back.colour = {bar.background.r, bar.background.g, bar.background.b, bar.background.a};
    back.radius = 3;
    UiBox front;
    front.min = centre - half;
    front.max = centre + half;
    front.colour = {bar.color.r, bar.color.g, bar.color.b, bar.color.a};
    front.radius = 2;
    front.fill = std::clamp(std::isfinite(bar.fill) ? bar.fill : 0.0f, 0.0f, 1.0f);
    added.emplace_back(back);
    added.emplace_back(front);
  });
  // Commands draw in list order, so inserting at the front puts bars beneath everything already
  // there.
  list.commands.insert(list.commands.begin(), added.begin(), added.end());
}

}  // namespace render
}  // namespace hr
