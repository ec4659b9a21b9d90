/*
 * Tests reading and writing an object's members by field name and as JSON. A type's Fields method
 * fills a FieldList, Find picks an entry from it, and the entry's set or get moves a Json value in
 * or out. A field may instead lead to another inspectable object through target, as the Transform
 * of a game object does.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/inspect/Fields.h"
#include "support/WorldFixture.h"

namespace {

struct Record : hr::Inspectable {
  int count = 0;
  float speed = 1;
  bool flag = false;
  std::string label;
  glm::vec3 where{0.0f};
  const char* TypeName() const override { return "Record"; }
  void Fields(hr::FieldList& f) override {
    // Each member is passed by reference and set writes straight into it, so the list must not
    // outlive the record.
    f.Add("count", count).Add("speed", speed).Add("flag", flag).Add("label", label).Add("where", where);
  }
};

TEST(Inspect, SettingAFieldChecksTypeAndRange) {
  Record r;
  hr::FieldList f;
  r.Fields(f);
  struct Case {
    const char* field;
    hr::Json value;
    bool ok;
  } cases[] = {
      {"count", 7, true},
      {"count", 3.0, true},
      {"count", 2.5, false},
      {"count", 4294967296LL, false},
      {"count", -2147483648LL, true},
      {"count", "7", false},
      {"speed", 1e300, false},
      {"speed", 0.25, true},
      {"flag", true, true},
      {"flag", 1, false},
      {"label", "hi", true},
      {"where", hr::Json::array({1, 2, 3}), true},
      {"where", hr::Json::array({1, 2}), false},
      {"where", hr::Json::array({1, "x", 3}), false},
  };
  // The cases share one record and run in order, so the last accepted value stays: count goes to
  // 7, 3, then the smallest int, and the refused "7" after it must not disturb that.
  for (const auto& c : cases) {
    std::string err;
    const hr::Field* field = f.Find(c.field);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->set(c.value, err), c.ok) << c.field << " = " << c.value.dump();
    if (!c.ok) {
      EXPECT_FALSE(err.empty());
    }
  }
  EXPECT_EQ(r.count, -2147483647 - 1);
  EXPECT_EQ(r.where, glm::vec3(1, 2, 3));
  EXPECT_EQ(hr::InspectToJson(r)["label"], "hi");
}

using InspectObjects = hrtest::WorldFixture;

TEST_F(InspectObjects, AnObjectListsItsComponentsAndTransform) {
  auto& g = hr::GameObject::Create("Bull");
  g.transform().localPosition = {1, 2, 3};
  hr::FieldList f;
  g.Fields(f);
  const hr::Field* tr = f.Find("Transform");
  ASSERT_NE(tr, nullptr);
  ASSERT_TRUE(tr->target);
  hr::FieldList tf;
  tr->target()->Fields(tf);
  EXPECT_EQ(tf.Find("position")->get(), hr::Json::array({1.0, 2.0, 3.0}));
}

}  // namespace
