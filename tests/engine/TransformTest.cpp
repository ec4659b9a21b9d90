#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/WorldFixture.h"

namespace {

using hr::GameObject;
using hr::Vec3;
using hr::Vec4;

void ExpectNear(const Vec3& got, const Vec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

class Transforms : public hrtest::WorldFixture {};

// A local point is scaled, then turned, then moved, child first and each parent after it.
TEST_F(Transforms, PointsPassThroughScaleTurnAndMoveOfEveryLevel) {
  GameObject& parent = GameObject::Create("Parent");
  parent.transform().localPosition = {10, 0, 0};
  parent.transform().SetLocalEulerAngles({0, 90, 0});  // +x turns to -z, +z to +x
  parent.transform().localScale = Vec3(2);
  GameObject& child = GameObject::Create("Child", &parent);
  child.transform().localPosition = {1, 0, 0};
  child.transform().localScale = {1, 3, 1};
  struct Case {
    Vec3 local;
    Vec3 world;
  };
  for (const Case& c : {Case{{0, 0, 0}, {10, 0, -2}}, Case{{0, 1, 0}, {10, 6, -2}}, Case{{0, 0, 1}, {12, 0, -2}},
                        Case{{-1, 0, 0}, {10, 0, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.local.x << "," << c.local.y << "," << c.local.z);
    const Vec3 got = child.transform().TransformPoint(c.local);
    ExpectNear(got, c.world);
    ExpectNear(Vec3(child.transform().localToWorldMatrix() * Vec4(c.local, 1)), c.world);
    ExpectNear(child.transform().InverseTransformPoint(got), c.local);
  }
  // A root's point is its own pose alone.
  ExpectNear(parent.transform().TransformPoint({0, 0, 1}), {12, 0, 0});
}

}  // namespace
