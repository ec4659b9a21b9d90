#include "engine/physics/LayeredBroadphase.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace hr {
namespace {

// A body as the broadphase sees it: a box, a layer and a name to report.
struct Probe {
  std::string name;
  int layer;
  btVector3 min, max;
};

int LayerOfProbe(const btBroadphaseProxy* proxy) { return static_cast<const Probe*>(proxy->m_clientObject)->layer; }

// Names every proxy whose tree node the ray crosses.
struct Names : btBroadphaseRayCallback {
  std::vector<std::string> seen;
  bool process(const btBroadphaseProxy* proxy) override {
    seen.push_back(static_cast<const Probe*>(proxy->m_clientObject)->name);
    return true;
  }
};

constexpr int kCrowd = 8;    // ignores itself: a lone tree
constexpr int kHerd = 9;     // ignores itself too: another lone tree
constexpr int kScenery = 0;  // pairs with itself: the shared tree

class Layered : public ::testing::Test {
 protected:
  Layered() {
    ignored[kCrowd] |= 1u << kCrowd;
    ignored[kHerd] |= 1u << kHerd;
    for (const Probe& p : probes) {
      btBroadphaseProxy* proxy =
          broadphase.createProxy(p.min, p.max, BOX_SHAPE_PROXYTYPE, const_cast<Probe*>(&p), 1, -1, nullptr);
      proxies.push_back(proxy);
    }
  }
  ~Layered() override {
    for (btBroadphaseProxy* p : proxies) broadphase.destroyProxy(p, nullptr);
  }

  std::vector<std::string> Ray(btVector3 from, btVector3 to) {
    Names names;
    // Set up as Bullet's own world ray test does: the tree walk reads these.
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      names.m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
      names.m_signs[i] = names.m_rayDirectionInverse[i] < 0.0f;
    }
    names.m_lambda_max = dir.dot(to - from);
    broadphase.rayTest(from, to, names, btVector3(0, 0, 0), btVector3(0, 0, 0));
    std::sort(names.seen.begin(), names.seen.end());
    return names.seen;
  }

  LayeredBroadphase::LayerTable ignored{};
  LayeredBroadphase broadphase{ignored, LayerOfProbe, 1.0f};
  const std::vector<Probe> probes{
      {"Fence", kScenery, {-0.5f, -1, -1}, {0.5f, 1, 1}},   {"Alice", kCrowd, {4.5f, -1, -0.5f}, {5.5f, 1, 0.5f}},
      {"Bull", kHerd, {9.5f, -1, -0.5f}, {10.5f, 1, 0.5f}}, {"Bob", kCrowd, {4.5f, -1, 4.5f}, {5.5f, 1, 5.5f}},
      {"Carol", kCrowd, {20, -1, 20}, {21, 1, 21}},
  };
  std::vector<btBroadphaseProxy*> proxies;
};

struct RayCase {
  const char* name;
  btVector3 from, to;
  std::vector<std::string> hits;
};

class RayThroughTheTrees : public Layered, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayThroughTheTrees, FindsTheBodiesOfEveryTreeAlongItAndNoOthers) {
  const RayCase& c = GetParam();
  EXPECT_EQ(Ray(c.from, c.to), c.hits);
}

INSTANTIATE_TEST_SUITE_P(
    Rays, RayThroughTheTrees,
    ::testing::Values(RayCase{"AcrossAllThreeTrees", {-2, 0, 0}, {12, 0, 0}, {"Alice", "Bull", "Fence"}},
                      RayCase{"BackTheOtherWay", {12, 0, 0}, {-2, 0, 0}, {"Alice", "Bull", "Fence"}},
                      RayCase{"StopsShortOfTheLoneTrees", {-2, 0, 0}, {2, 0, 0}, {"Fence"}},
                      RayCase{"WithinOneLoneTree", {5, 0, -2}, {5, 0, 7}, {"Alice", "Bob"}},
                      RayCase{"OverEveryone", {-2, 3, 0}, {12, 3, 0}, {}},
                      RayCase{"Diagonal", {19, 0, 19}, {22, 0, 22}, {"Carol"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(Layered, ARayFollowsABodyThatMovedFarWithinItsLoneTree) {
  // Alice teleports out of the first ray's way and into the second's.
  broadphase.setAabb(proxies[1], {4.5f, -1, 9.5f}, {5.5f, 1, 10.5f}, nullptr);
  EXPECT_EQ(Ray({-2, 0, 0}, {12, 0, 0}), (std::vector<std::string>{"Bull", "Fence"}));
  EXPECT_EQ(Ray({5, 0, -2}, {5, 0, 12}), (std::vector<std::string>{"Alice", "Bob"}));
}

}  // namespace
}  // namespace hr
