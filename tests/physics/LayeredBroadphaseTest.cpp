#include "engine/physics/LayeredBroadphase.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/ParallelLoop.h"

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

// Runs a loop's chunks one item at a time from the last to the first, as no thread pool would.
class Backwards final : public ParallelLoop {
 public:
  void Spread(int n, int, Body body, void* ctx) override {
    for (int i = n - 1; i >= 0; --i) body(ctx, i, i + 1);
  }
};

// Turns away pairs of layers that ignore each other, as the world's filter does.
struct LayerFilter : btOverlapFilterCallback {
  const LayeredBroadphase::LayerTable* ignored = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return ((*ignored)[static_cast<std::size_t>(LayerOfProbe(a))] >> LayerOfProbe(b) & 1u) == 0;
  }
};

using NamePairs = std::set<std::pair<std::string, std::string>>;

// The cached pairs whose leaves still meet. Stale ones, whose leaves have parted, may stay a few
// steps or not, depending on the order pairs were cached in: they are tested and found apart.
NamePairs LivePairsOf(LayeredBroadphase& broadphase) {
  NamePairs out;
  btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    const auto* x = static_cast<const btDbvtProxy*>(pairs[i].m_pProxy0);
    const auto* y = static_cast<const btDbvtProxy*>(pairs[i].m_pProxy1);
    if (!Intersect(x->leaf->volume, y->leaf->volume)) continue;
    std::string a = static_cast<const Probe*>(pairs[i].m_pProxy0->m_clientObject)->name;
    std::string b = static_cast<const Probe*>(pairs[i].m_pProxy1->m_clientObject)->name;
    if (b < a) std::swap(a, b);
    out.emplace(a, b);
  }
  return out;
}

// Refitting a whole step's boxes at once, their lone leaves over threads in any order, leaves
// the live pairs that refitting them one by one leaves, and those hold every overlap the layers
// allow.
TEST(LayeredBroadphase, RefitsAllAtOnceLeaveThePairsOfRefitsOneByOne) {
  LayeredBroadphase::LayerTable ignored{};
  for (int layer : {kCrowd, kHerd}) ignored[static_cast<std::size_t>(layer)] |= 1u << layer;
  ignored[3] |= 1u << kCrowd;
  ignored[kCrowd] |= 1u << 3;
  LayeredBroadphase oneByOne{ignored, LayerOfProbe, 1.0f};
  LayeredBroadphase atOnce{ignored, LayerOfProbe, 1.0f};
  LayerFilter filter;
  filter.ignored = &ignored;
  oneByOne.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  atOnce.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  Backwards loop;
  atOnce.UseThreads(&loop);

  std::uint32_t seed = 2024;
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  const int layers[] = {0, 3, kCrowd, kCrowd, kCrowd, kHerd};
  std::vector<Probe> probes;
  probes.reserve(80);
  for (int i = 0; i < 80; ++i) {
    const btVector3 at(static_cast<float>(next(40)) * 0.25f, 0.0f, static_cast<float>(next(40)) * 0.25f);
    probes.push_back({std::string(1, 'p').append(std::to_string(i)), layers[next(6)], at - btVector3(0.4f, 1, 0.4f),
                      at + btVector3(0.4f, 1, 0.4f)});
  }
  std::vector<btBroadphaseProxy*> a, b;
  for (Probe& p : probes) {
    a.push_back(oneByOne.createProxy(p.min, p.max, BOX_SHAPE_PROXYTYPE, &p, 1, -1, nullptr));
    b.push_back(atOnce.createProxy(p.min, p.max, BOX_SHAPE_PROXYTYPE, &p, 1, -1, nullptr));
  }
  for (int step = 0; step < 80; ++step) {
    std::vector<LayeredBroadphase::Refit> refits;
    for (std::size_t i = 0; i < probes.size(); ++i) {
      if (next(3) == 0) continue;  // some stand still
      Probe& p = probes[i];
      // Mostly a short walk, now and then a jump across the field.
      const btVector3 move =
          next(20) == 0
              ? btVector3(static_cast<float>(next(9) - 4), 0, static_cast<float>(next(9) - 4))
              : btVector3(static_cast<float>(next(5) - 2) * 0.05f, 0, static_cast<float>(next(5) - 2) * 0.05f);
      p.min += move;
      p.max += move;
      oneByOne.setAabb(a[i], p.min, p.max, nullptr);
      refits.push_back({b[i], p.min, p.max});
    }
    atOnce.SetAabbs(refits, nullptr);
    oneByOne.calculateOverlappingPairs(nullptr);
    atOnce.calculateOverlappingPairs(nullptr);
    const NamePairs got = LivePairsOf(atOnce);
    ASSERT_EQ(got, LivePairsOf(oneByOne)) << "step " << step;
    for (std::size_t i = 0; i < probes.size(); ++i) {
      for (std::size_t j = i + 1; j < probes.size(); ++j) {
        const Probe& x = probes[i];
        const Probe& y = probes[j];
        if ((ignored[static_cast<std::size_t>(x.layer)] >> y.layer & 1u) != 0) continue;
        if (!TestAabbAgainstAabb2(x.min, x.max, y.min, y.max)) continue;
        std::pair<std::string, std::string> want(x.name, y.name);
        if (want.second < want.first) std::swap(want.first, want.second);
        EXPECT_EQ(got.count(want), 1u) << "step " << step << ": " << x.name << " and " << y.name;
      }
    }
  }
  for (btBroadphaseProxy* p : a) oneByOne.destroyProxy(p, nullptr);
  for (btBroadphaseProxy* p : b) atOnce.destroyProxy(p, nullptr);
}

}  // namespace
}  // namespace hr
