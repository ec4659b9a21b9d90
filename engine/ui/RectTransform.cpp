#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace hr {
namespace {
glm::ivec2 gPixels{1920, 1080};
}  // namespace

void UiScreen::SetPixelSize(int width, int height) { gPixels = {width < 1 ? 1 : width, height < 1 ? 1 : height}; }

glm::ivec2 UiScreen::PixelSize() { return gPixels; }

glm::vec2 UiScreen::LayoutSize() {
  const double aspect = static_cast<double>(gPixels.x) / static_cast<double>(gPixels.y);
  const double reference = static_cast<double>(kReferenceSize.x) / kReferenceSize.y;
  if (aspect >= reference) return {static_cast<float>(kReferenceSize.y * aspect), kReferenceSize.y};
  return {kReferenceSize.x, static_cast<float>(kReferenceSize.x / aspect)};
}

glm::vec2 UiScreen::ToReference(glm::vec2 p) { return p * kReferenceSize / LayoutSize(); }

glm::vec2 UiScreen::FromReference(glm::vec2 p) { return p * LayoutSize() / kReferenceSize; }

UiRect UiScreen::ToReference(const UiRect& r) { return {ToReference(r.min), ToReference(r.max)}; }

UiRect RectTransform::WorldRect() const {
  UiRect parent{{0.0f, 0.0f}, UiScreen::LayoutSize()};
  if (fillsScreen) return parent;
  if (Transform* p = transform().parent())
    if (auto* pr = p->gameObject().GetComponent<RectTransform>()) parent = pr->WorldRect();
  const glm::vec2 psize = parent.size();
  const glm::vec2 aMin = parent.min + anchorMin * psize;
  const glm::vec2 aMax = parent.min + anchorMax * psize;
  const glm::vec2 size = (aMax - aMin) + sizeDelta;
  glm::vec2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition;
  // Tested on the unscaled rect, so that a pulsing element does not slide sideways.
  if (clearLeft) pivotPoint.x += std::max(0.0f, parent.min.x + *clearLeft - (pivotPoint.x - pivot.x * size.x));
  const glm::vec2 scale{transform().localScale.x, transform().localScale.y};
  UiRect r;
  r.min = pivotPoint - pivot * size * scale;
  r.max = r.min + size * scale;
  return r;
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size) {
  anchorMin = anchorMax = anchor;
  pivot = {0.5f, 0.5f};
  anchoredPosition = offset;
  sizeDelta = size;
}

void RectTransform::Stretch(float margin) {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {0.0f, 0.0f};
  sizeDelta = {-2.0f * margin, -2.0f * margin};
}

void RectTransform::Fields(FieldList& f) {
  f.Add("anchorMin", anchorMin)
      .Add("anchorMax", anchorMax)
      .Add("pivot", pivot)
      .Add("anchoredPosition", anchoredPosition)
      .Add("sizeDelta", sizeDelta)
      .Add("fillsScreen", fillsScreen);
  f.AddComputed("clearLeft", [this] { return clearLeft ? Json(*clearLeft) : Json(); });
  // [x, y, w, h] in the reference frame, where pointer positions are.
  f.AddComputed("rect", [this] {
    const UiRect r = ScreenRect();
    return Json::array({r.min.x, r.min.y, r.size().x, r.size().y});
  });
}

}  // namespace hr
