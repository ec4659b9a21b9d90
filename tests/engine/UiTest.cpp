#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "support/WorldFixture.h"

namespace {

class Ui : public hrtest::WorldFixture {
 protected:
  hr::GameObject* canvas = nullptr;
  Ui() {
    canvas = &hr::GameObject::Create("Canvas");
    canvas->AddComponent<hr::Canvas>();
    canvas->AddComponent<hr::RectTransform>().Stretch();
  }
  hr::Button& MakeButton(const char* name, glm::vec2 center, glm::vec2 size, hr::GameObject* parent = nullptr) {
    auto& g = hr::GameObject::Create(name, parent ? parent : canvas);
    g.AddComponent<hr::RectTransform>().Place({0, 0}, center, size);
    g.AddComponent<hr::Image>();
    return g.AddComponent<hr::Button>();
  }
  void Tap(glm::vec2 at) {
    hr::Input::SetPointerPosition(at);
    hr::Input::SetPointerHeld(true);
    Frames(1);
    hr::Input::SetPointerHeld(false);
    Frames(1);
  }
};

TEST_F(Ui, RectsFollowAnchorsPivotAndSizeInTheReferenceFrame) {
  auto& panel = hr::GameObject::Create("Panel", canvas);
  auto& rt = panel.AddComponent<hr::RectTransform>();
  rt.anchorMin = {0.5f, 0.5f};
  rt.anchorMax = {0.5f, 0.5f};
  rt.sizeDelta = {400, 200};
  rt.anchoredPosition = {100, -50};
  auto r = rt.WorldRect();
  EXPECT_FLOAT_EQ(r.min.x, 960 + 100 - 200);
  EXPECT_FLOAT_EQ(r.min.y, 540 - 50 - 100);
  EXPECT_FLOAT_EQ(r.size().x, 400);
  auto& child = hr::GameObject::Create("Child", &panel);
  auto& crt = child.AddComponent<hr::RectTransform>();
  crt.Stretch(10);
  auto c = crt.WorldRect();
  EXPECT_FLOAT_EQ(c.min.x, r.min.x + 10);
  EXPECT_FLOAT_EQ(c.max.y, r.max.y - 10);
}

TEST_F(Ui, APressAndReleaseOverAButtonClicksItOnce) {
  auto& b = MakeButton("Play", {300, 300}, {200, 100});
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  Tap({300, 300});
  EXPECT_EQ(clicks, 1);
  Tap({600, 600});  // beside it
  EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, TheTopmostGraphicTakesThePointer) {
  auto& under = MakeButton("Under", {300, 300}, {200, 100});
  int underClicks = 0;
  under.onClick.AddListener([&] { ++underClicks; });
  // A panel created later draws above and blocks the button behind it.
  auto& panel = hr::GameObject::Create("Panel", canvas);
  panel.AddComponent<hr::RectTransform>().Stretch();
  panel.AddComponent<hr::Image>();
  Tap({300, 300});
  EXPECT_EQ(underClicks, 0);
  panel.SetActive(false);
  Tap({300, 300});
  EXPECT_EQ(underClicks, 1);
}

TEST_F(Ui, AButtonThatIsNotInteractableOrHiddenIgnoresClicks) {
  auto& b = MakeButton("Buy", {300, 300}, {200, 100});
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  b.interactable = false;
  Tap({300, 300});
  EXPECT_FALSE(b.Click());
  b.interactable = true;
  canvas->GetComponent<hr::Canvas>()->SetEnabled(false);
  Tap({300, 300});
  EXPECT_FALSE(b.Click());
  EXPECT_EQ(clicks, 0);
  canvas->GetComponent<hr::Canvas>()->SetEnabled(true);
  EXPECT_TRUE(b.Click());
  EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, EventListRunsListenersInTheOrderAdded) {
  hr::EventList list;
  std::string order;
  list.AddListener([&] { order += "a"; });
  list.AddListener([&] {
    order += "b";
    list.AddListener([&] { order += "late"; });
  });
  list.Invoke();
  EXPECT_EQ(order, "ab");
  list.Invoke();
  EXPECT_EQ(order, "abablate");
}

}  // namespace
