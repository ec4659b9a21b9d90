/*
 * Checks the measure of how far two figures stand inside each other, from single pairs up to a
 * scene. Footprints built by hand go through OverlapDepth and Separation in both orders, and
 * others through an OverlapTally that gathers them over frames. The last test works on real
 * colliders: a FigureSet that was found once must give the same footprints as a fresh look at the
 * scene after each kind of change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "gameplay/FigureOverlaps.h"
#include "support/WorldFixture.h"

namespace gameplaytest {
namespace {

using gameplay::FigureKind;
using gameplay::Footprint;
using gameplay::OverlapPair;

Footprint Disc(glm::vec2 at, float r, float low = 0.0f, float high = 1.8f, FigureKind kind = FigureKind::person) {
  Footprint f;
  f.kind = kind;
  f.discs = {at};
  f.radius = r;
  f.low = low;
  f.high = high;
  return f;
}

Footprint Box(glm::vec2 at, glm::vec2 half, float yawDegrees = 0.0f, FigureKind kind = FigureKind::bull) {
  Footprint f;
  f.kind = kind;
  f.box = true;
  f.centre = at;
  const float a = glm::radians(yawDegrees);
  // The two axes stay at right angles for any yaw. At 90 degrees axisZ is (1, 0), so a bull's half
  // length of 1.2 lies along x, and a person of radius 0.4 at x = 1.5 is 1.2 + 0.4 - 1.5 = 0.1
  // inside.
  f.axisX = {std::cos(a), -std::sin(a)};
  f.axisZ = {std::sin(a), std::cos(a)};
  f.half = half;
  f.low = 0.0f;
  f.high = 1.4f;
  return f;
}

TEST(FigureOverlaps, DepthIsTheSmallerOfTheSidewaysAndTheVerticalOverlap) {
  struct Case {
    const char* what;
    Footprint a, b;
    float depth;
  };
  Footprint lying = Disc({0, 0}, 0.2f, 0.0f, 0.4f, FigureKind::fallen);
  // Three discs in a row, 0.4 thick. Under the bull centred at 1.9, whose near edge is at 0.7, the
  // last disc reaches 0.5 in along the ground, but the thickness caps the depth at 0.4.
  lying.discs = {{0, 0}, {0, 0.5f}, {0, 1.0f}};
  // One disc nearest the bull's front, the next nearest its side: out through either alone leaves
  // the other in.
  Footprint acrossCorner = lying;
  // The first disc is 0.35 from clearing the front and 0.5 from clearing the side; the second is
  // 0.15 from clearing the side. The depth is the worst disc's shortest way, 0.35, while a move
  // that frees both is longer, such as 0.5 to the side.
  acrossCorner.discs = {{0.3f, 1.05f}, {0.65f, 0.7f}};
  // People 0.7 apart with radii of 0.4 overlap by 0.8 - 0.7 = 0.1. The person past the corner is
  // 0.3 off it on both axes, 0.42 in a straight line, so a radius of 0.4 misses. A position that
  // is not finite counts as no overlap.
  const Case cases[] = {
      {"two people apart", Disc({0, 0}, 0.4f), Disc({1, 0}, 0.4f), 0.0f},
      {"two people touching", Disc({0, 0}, 0.4f), Disc({0.8f, 0}, 0.4f), 0.0f},
      {"two people a little inside", Disc({0, 0}, 0.4f), Disc({0.7f, 0}, 0.4f), 0.1f},
      {"one on top of the other", Disc({0, 0}, 0.4f), Disc({0, 0}, 0.4f), 0.8f},
      {"a thrown body just over a head", Disc({0, 0}, 0.4f), Disc({0.2f, 0}, 0.4f, 1.75f, 3.5f), 0.05f},
      {"a thrown body well over a head", Disc({0, 0}, 0.4f), Disc({0, 0}, 0.4f, 1.9f, 3.7f), 0.0f},
      {"a person in front of a bull", Disc({0, 1.5f}, 0.4f), Box({0, 0}, {0.6f, 1.2f}), 0.1f},
      {"a person deep in a bull", Disc({0, 0.2f}, 0.4f), Box({0, 0}, {0.6f, 1.2f}), 1.0f},
      {"a person past a bull's corner", Disc({0.9f, 1.5f}, 0.4f), Box({0, 0}, {0.6f, 1.2f}), 0.0f},
      {"a person by a turned bull", Disc({1.5f, 0}, 0.4f), Box({0, 0}, {0.6f, 1.2f}, 90.0f), 0.1f},
      {"two bulls side by side", Box({0, 0}, {0.6f, 1.2f}), Box({1.1f, 0}, {0.6f, 1.2f}), 0.1f},
      {"two bulls apart", Box({0, 0}, {0.6f, 1.2f}), Box({1.3f, 0}, {0.6f, 1.2f}), 0.0f},
      {"a bull across another's nose", Box({0, 0}, {0.6f, 1.2f}), Box({0, 1.7f}, {0.6f, 1.2f}, 90.0f), 0.1f},
      {"a fallen body under a bull, as deep as it is thick", lying, Box({0, 1.9f}, {0.6f, 1.2f}), 0.4f},
      {"a fallen body's head under a bull's rump", lying, Box({0, 2.3f}, {0.6f, 1.2f}), 0.1f},
      {"a fallen body clear of a bull", lying, Box({0, 2.5f}, {0.6f, 1.2f}), 0.0f},
      {"a fallen body across a bull's corner", acrossCorner, Box({0, 0}, {0.6f, 1.2f}), 0.35f},
      {"not finite", Disc({NAN, 0}, 0.4f), Disc({0, 0}, 0.4f), 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(gameplay::OverlapDepth(c.a, c.b), c.depth, 1e-4f) << c.what;
    EXPECT_NEAR(gameplay::OverlapDepth(c.b, c.a), c.depth, 1e-4f) << c.what << " (the other way round)";
    // The separation is the way out: moved by it, either one is clear of the other, and no
    // further than the overlap's width.
    for (bool swap : {false, true}) {
      const Footprint& a = swap ? c.b : c.a;
      Footprint b = swap ? c.a : c.b;
      // The vector moves the second figure, and only along the ground. The thrown body that dips
      // 0.05 into a head therefore has to go 0.6 sideways, which is why the length is held to a
      // loose 2 and not to the depth.
      const glm::vec2 out = gameplay::Separation(a, b);
      if (c.depth == 0.0f) {
        EXPECT_EQ(out, glm::vec2(0.0f)) << c.what;
        continue;
      }
      EXPECT_GT(glm::length(out), 0.0f) << c.what;
      EXPECT_LE(glm::length(out), 2.0f) << c.what;
      b.Shift(out);
      EXPECT_LT(gameplay::OverlapDepth(a, b), 1e-3f) << c.what << (swap ? " (the other way round)" : "");
    }
  }
}

TEST(FigureOverlaps, PairsAreSortedByWhoMeetsWhom) {
  using K = FigureKind;
  struct Case {
    K a, b;
    bool counted;
    OverlapPair pair;
  };
  // An obstacle decides the pair before a fallen body does, and a fallen body or a runner before a
  // bull or a person. Two fallen bodies or two obstacles are not counted, and the pair named in
  // those rows is not compared.
  const Case cases[] = {
      {K::person, K::person, true, OverlapPair::people},      {K::bull, K::person, true, OverlapPair::bullAndPeople},
      {K::bull, K::bull, true, OverlapPair::bulls},           {K::runner, K::bull, true, OverlapPair::runner},
      {K::person, K::runner, true, OverlapPair::runner},      {K::fallen, K::bull, true, OverlapPair::fallen},
      {K::person, K::fallen, true, OverlapPair::fallen},      {K::fallen, K::obstacle, true, OverlapPair::obstacles},
      {K::bull, K::obstacle, true, OverlapPair::obstacles},   {K::fallen, K::fallen, false, OverlapPair::people},
      {K::obstacle, K::obstacle, false, OverlapPair::people},
  };
  for (const Case& c : cases) {
    OverlapPair pair = OverlapPair::people;
    EXPECT_EQ(gameplay::PairOf(c.a, c.b, pair), c.counted) << static_cast<int>(c.a) << " " << static_cast<int>(c.b);
    if (c.counted) {
      EXPECT_EQ(pair, c.pair) << gameplay::OverlapPairName(pair);
    }
  }
}

TEST(FigureOverlaps, TheTallyKeepsTheWorstTheTotalAndTheFramesOverTheTolerance) {
  gameplay::OverlapTally tally(0.05f);
  Footprint a = Disc({0, 0}, 0.4f), b = Disc({0.77f, 0}, 0.4f);  // 3 cm: under the tolerance
  a.owner = b.owner = nullptr;
  tally.Add({a, b}, 0.5f, 1.0);
  EXPECT_NEAR(tally[OverlapPair::people].worst, 0.03f, 1e-4f);
  EXPECT_EQ(tally[OverlapPair::people].framesOver, 0u);
  b.discs = {{0.6f, 0}};  // 20 cm
  tally.Add({a, b, Box({5, 5}, {1, 1}, 0.0f, FigureKind::obstacle)}, 0.5f, 2.0);
  EXPECT_NEAR(tally[OverlapPair::people].worst, 0.2f, 1e-4f);
  // Depth times frame length, added up: 0.015 + 0.1 = 0.115. Only the second frame passes the 0.05
  // tolerance, and it sets the worst time to 2.
  EXPECT_NEAR(tally[OverlapPair::people].total, 0.5 * 0.03 + 0.5 * 0.2, 1e-4);
  EXPECT_EQ(tally[OverlapPair::people].framesOver, 1u);
  EXPECT_EQ(tally[OverlapPair::people].worstTime, 2.0);
  EXPECT_EQ(tally[OverlapPair::obstacles].worst, 0.0f);
  gameplay::OverlapTally other;
  // Merging the same tally twice tells the two rules apart: the worst stays at 0.2, while the
  // frames add up to 2.
  other.Merge(tally);
  other.Merge(tally);
  EXPECT_NEAR(other[OverlapPair::people].worst, 0.2f, 1e-4f);
  EXPECT_EQ(other[OverlapPair::people].framesOver, 2u);
  EXPECT_NE(other.Line().find("people 0.200 m"), std::string::npos) << other.Line();
}

class FigureSetScene : public hrtest::WorldFixture {};

// Compares in order and with no tolerance, so a remembered footprint must equal a fresh one
// exactly. A failed ASSERT leaves this helper, not the test that called it.
void ExpectSamePrints(const std::vector<Footprint>& got, const std::vector<Footprint>& want, const char* what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i) {
    const Footprint &g = got[i], &w = want[i];
    EXPECT_EQ(g.owner, w.owner) << what;
    EXPECT_EQ(g.centre, w.centre) << what << ": " << w.owner->name;
    EXPECT_EQ(g.axisX, w.axisX) << what << ": " << w.owner->name;
    EXPECT_EQ(g.axisZ, w.axisZ) << what << ": " << w.owner->name;
    EXPECT_EQ(g.half, w.half) << what << ": " << w.owner->name;
    EXPECT_EQ(g.low, w.low) << what << ": " << w.owner->name;
    EXPECT_EQ(g.high, w.high) << what << ": " << w.owner->name;
  }
}

// An obstacle's footprint is remembered between frames: whatever moves, turns, scales, resizes or
// re-parents it, or the object it stands on, is seen at once, as a set found afresh sees it.
TEST_F(FigureSetScene, AnObstacleIsFoundWhereItStandsNowWhateverChangedSinceTheLastFrame) {
  struct Change {
    const char* what;
    std::function<void(hr::GameObject& holder, hr::GameObject& box, hr::GameObject& other)> apply;
  };
  const std::vector<Change> changes{
      {"moved",
       [](auto&, hr::GameObject& box, auto&) { box.transform().localPosition += glm::vec3(0.5f, 0.0f, 0.0f); }},
      {"turned",
       [](auto&, hr::GameObject& box, auto&) {
         box.transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
       }},
      {"scaled",
       [](auto&, hr::GameObject& box, auto&) {
         box.transform().localScale = {2.0f, 1.0f, 1.0f};
       }},
      {"resized", [](auto&, hr::GameObject& box, auto&) { box.GetComponent<hr::BoxCollider>()->size.z = 3.0f; }},
      {"re-centred", [](auto&, hr::GameObject& box, auto&) { box.GetComponent<hr::BoxCollider>()->center.x = 0.7f; }},
      {"its holder moved", [](hr::GameObject& holder, auto&, auto&) { holder.transform().localPosition.z += 2.0f; }},
      {"its holder turned",
       [](hr::GameObject& holder, auto&, auto&) {
         holder.transform().SetEulerAngles({0.0f, -45.0f, 0.0f});
       }},
      {"re-parented",
       [](auto&, hr::GameObject& box, hr::GameObject& other) { box.transform().SetParent(&other.transform(), false); }},
  };
  for (const Change& c : changes) {
    hr::GameObject& holder = hr::GameObject::Create(std::string("Holder ") + c.what);
    holder.transform().SetPosition({3.0f, 0.0f, 1.0f});
    hr::GameObject& other = hr::GameObject::Create(std::string("Other ") + c.what);
    other.transform().SetPosition({-4.0f, 0.5f, 2.0f});
    other.transform().SetEulerAngles({0.0f, 60.0f, 0.0f});
    hr::GameObject& box = hr::GameObject::Create(std::string("Box ") + c.what, &holder);
    box.transform().localPosition = {1.0f, 0.5f, 0.0f};
    box.AddComponent<hr::BoxCollider>().size = {1.0f, 1.0f, 2.0f};
    // Find runs once, before the change; the set has to notice the change by itself when
    // Footprints is called again.
    gameplay::FigureSet set;
    set.Find();
    const std::vector<Footprint> before = set.Footprints();
    ExpectSamePrints(before, gameplay::SceneFootprints(), c.what);
    c.apply(holder, box, other);
    ExpectSamePrints(set.Footprints(), gameplay::SceneFootprints(), c.what);
    // Boxes from earlier rows are still in the scene, so this row's box is looked up by its owner.
    // Its place in the list then picks it out of the fresh footprints, which come in the same
    // order.
    const auto was = std::find_if(before.begin(), before.end(), [&](const Footprint& f) { return f.owner == &box; });
    ASSERT_NE(was, before.end()) << c.what;
    const Footprint now = gameplay::SceneFootprints()[static_cast<std::size_t>(was - before.begin())];
    // Without this, a change that left the footprint alone would pass, since the remembered one
    // would still be right.
    EXPECT_TRUE(now.centre != was->centre || now.axisX != was->axisX || now.half != was->half || now.low != was->low)
        << c.what << " changed nothing";
  }
}

}  // namespace
}  // namespace gameplaytest
