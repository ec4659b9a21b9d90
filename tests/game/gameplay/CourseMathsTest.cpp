#include <gtest/gtest.h>

#include <vector>

#include "gameplay/CourseMaths.h"

namespace {

TEST(CourseMaths, TheNextMarkerAheadIsTheFirstOnePastWhereThePointMeetsTheRoute) {
  const std::vector<glm::vec2> straight = {{0, 20}, {0, 45}, {0, 70}, {0, 120}};
  const std::vector<glm::vec2> bend = {{0, 20}, {20, 20}, {20, 60}};
  struct Case {
    const std::vector<glm::vec2>* route;
    glm::vec2 point;
    std::size_t ahead;
  };
  const Case cases[] = {
      {&straight, {0, 0}, 0},                              // before the first marker
      {&straight, {0, 20}, 0},                             // on the first marker: the reach check moves on from it
      {&straight, {0, 21}, 1},  {&straight, {-6, 48}, 2},  // beside the route past the second marker
      {&straight, {6, 68}, 2},  {&straight, {0, 71}, 3},  {&straight, {0, 200}, 3},  // past the end: the last marker
      {&straight, {30, 30}, 1},  // far to the side still reads along the route
      {&bend, {10, 25}, 1},      // on the first leg of a bend
      {&bend, {22, 40}, 2},      // round the corner
      {&bend, {-5, 10}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gameplay::NextMarkerAhead(*c.route, c.point), c.ahead) << c.point.x << "," << c.point.y;
}

TEST(CourseMaths, ShortRoutesStartAtTheirFirstMarker) {
  const std::vector<glm::vec2> none;
  const std::vector<glm::vec2> one = {{0, 10}};
  const std::vector<glm::vec2> same = {{0, 10}, {0, 10}, {0, 30}};
  EXPECT_EQ(gameplay::NextMarkerAhead(none, {0, 50}), 0u);
  EXPECT_EQ(gameplay::NextMarkerAhead(one, {0, 50}), 0u);
  EXPECT_EQ(gameplay::NextMarkerAhead(same, {0, 20}), 2u);  // two markers on one spot do not trip it
}

}  // namespace
