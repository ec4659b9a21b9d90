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

namespace {

/// Where an element's unscaled rect lands on screen: each axis scaled and moved, which is all the
/// scales of its ancestors (each about its own pivot) come to.
struct ScreenMap {
  glm::vec2 scale{1.0f};
  glm::vec2 offset{0.0f};
  glm::vec2 operator()(glm::vec2 p) const { return p * scale + offset; }
};

struct Placed {
  UiRect rect;  ///< unscaled, in the parent's unscaled frame
  ScreenMap toScreen;
};

Placed PlaceOf(const RectTransform& rt) {
  const UiRect screen{{0.0f, 0.0f}, UiScreen::LayoutSize()};
  if (rt.fillsScreen) return {screen, {}};
  Placed parent{screen, {}};
  if (Transform* p = rt.transform().parent())
    if (auto* pr = p->gameObject().GetComponent<RectTransform>()) parent = PlaceOf(*pr);
  const glm::vec2 psize = parent.rect.size();
  const glm::vec2 aMin = parent.rect.min + rt.anchorMin * psize;
  const glm::vec2 aMax = parent.rect.min + rt.anchorMax * psize;
  const glm::vec2 size = (aMax - aMin) + rt.sizeDelta;
  glm::vec2 pivotPoint = aMin + (aMax - aMin) * rt.pivot + rt.anchoredPosition;
  // Tested on the unscaled rect, so that a pulsing element does not slide sideways.
  if (rt.clearLeft)
    pivotPoint.x += std::max(0.0f, parent.rect.min.x + *rt.clearLeft - (pivotPoint.x - rt.pivot.x * size.x));
  Placed out;
  out.rect.min = pivotPoint - rt.pivot * size;
  out.rect.max = out.rect.min + size;
  // Scaled about the pivot, then carried by the parent's own scaling, so that a label shrinks
  // with the button it sits on.
  const glm::vec2 scale{rt.transform().localScale.x, rt.transform().localScale.y};
  out.toScreen.scale = parent.toScreen.scale * scale;
  out.toScreen.offset = parent.toScreen(pivotPoint - pivotPoint * scale);
  return out;
}

}  // namespace

UiRect RectTransform::WorldRect() const {
  const Placed placed = PlaceOf(*this);
  return {placed.toScreen(placed.rect.min), placed.toScreen(placed.rect.max)};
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
