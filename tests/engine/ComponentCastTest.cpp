/*
 * Checks that looking a component up by class gives the object a dynamic_cast would accept, for a
 * base, a keyed subclass, a subclass that shares its base's key and an unrelated class. The small
 * classes below cover those relations, and the tests add them to objects in a live world, then
 * compare the pointers GetComponent returns. The last test compares the keys themselves and uses
 * the engine's Canvas, Image and Animator to show that a key taken here matches one taken in
 * engine code.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Widgets.h"
#include "support/WorldFixture.h"

namespace {

// A base with a class of its own below it, and a subclass that has no HR_COMPONENT of its own.
class Hoof : public hr::Component {
  HR_COMPONENT(Hoof)
};

class FrontHoof final : public Hoof {
  HR_COMPONENT(FrontHoof)
};

// It inherits Hoof's key, so the key alone cannot tell a PaintedHoof from a plain Hoof.
// GetComponent<PaintedHoof> on a plain Hoof must still give null, so the lookup needs a further
// check for such a class.
class PaintedHoof final : public Hoof {};

class Horn final : public hr::Component {
  HR_COMPONENT(Horn)
};

using ComponentCastTest = hrtest::WorldFixture;

TEST_F(ComponentCastTest, FindsByClassAsDynamicCastWould) {
  auto& plain = hr::GameObject::Create("plain");
  Hoof& hoof = plain.AddComponent<Hoof>();
  auto& front = hr::GameObject::Create("front");
  FrontHoof& frontHoof = front.AddComponent<FrontHoof>();
  auto& painted = hr::GameObject::Create("painted");
  PaintedHoof& paintedHoof = painted.AddComponent<PaintedHoof>();
  auto& horned = hr::GameObject::Create("horned");
  Horn& horn = horned.AddComponent<Horn>();

  struct Case {
    const char* what;
    hr::GameObject* object;
    hr::Component* asHoof;
    hr::Component* asFront;
    hr::Component* asPainted;
    hr::Component* asHorn;
  };
  const Case cases[] = {
      {"the base itself", &plain, &hoof, nullptr, nullptr, nullptr},
      {"a subclass with its own key", &front, &frontHoof, &frontHoof, nullptr, nullptr},
      {"a subclass that shares its base's key", &painted, &paintedHoof, nullptr, &paintedHoof, nullptr},
      {"an unrelated final class", &horned, nullptr, nullptr, nullptr, &horn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.object->GetComponent<Hoof>(), c.asHoof);
    EXPECT_EQ(c.object->GetComponent<FrontHoof>(), c.asFront);
    EXPECT_EQ(c.object->GetComponent<PaintedHoof>(), c.asPainted);
    EXPECT_EQ(c.object->GetComponent<Horn>(), c.asHorn);
    EXPECT_EQ(c.object->GetComponent<const Hoof>(), c.asHoof);
    // The Transform comes before the added component, so asking for the common base gives the
    // Transform for each object, not the Hoof or Horn.
    EXPECT_EQ(c.object->GetComponent<hr::Component>(), &c.object->transform());
    EXPECT_EQ(c.object->GetComponent<hr::Transform>(), &c.object->transform());
  }
}

TEST_F(ComponentCastTest, TheFirstMatchInOrderWinsWhateverItsClass) {
  auto& g = hr::GameObject::Create("hooves");
  FrontHoof& front = g.AddComponent<FrontHoof>();
  Hoof& plain = g.AddComponent<Hoof>();
  EXPECT_EQ(g.GetComponent<Hoof>(), &front);
  const auto all = g.GetComponents<Hoof>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], &front);
  EXPECT_EQ(all[1], &plain);
}

TEST_F(ComponentCastTest, KeysAreOnePerClassAndTheSameFromTheEngine) {
  EXPECT_NE(Hoof::StaticTypeKey(), FrontHoof::StaticTypeKey());
  EXPECT_EQ(PaintedHoof::StaticTypeKey(), Hoof::StaticTypeKey());
  // The canvas is added here and found by the engine's own code in another unit.
  auto& screen = hr::GameObject::Create("screen");
  hr::Canvas& canvas = screen.AddComponent<hr::Canvas>();
  // The picture hangs under the screen, since image.canvas() is expected to find the Canvas on a
  // parent object.
  auto& picture = hr::GameObject::Create("picture", &screen);
  hr::Image& image = picture.AddComponent<hr::Image>();
  EXPECT_EQ(canvas.TypeKey(), hr::Canvas::StaticTypeKey());
  EXPECT_EQ(image.canvas(), &canvas);
  auto& walker = hr::GameObject::Create("walker");
  hr::Animator& animator = walker.AddComponent<hr::Animator>();
  EXPECT_EQ(walker.GetComponent<hr::Animator>(), &animator);
  EXPECT_EQ(walker.GetComponent<hr::Canvas>(), nullptr);
}

}  // namespace
