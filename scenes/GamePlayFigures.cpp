// The figures of the gameplay scene: bulls, the crowd and the on-foot runner, built as low-poly
// pieces on jointed skeletons (engine/anim/Figure). Each piece names its bone; sizes follow the
// bodies' colliders so that what is seen is what collides.
#include "scenes/GamePlayLooks.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Figure.h"
#include "engine/core/GameObject.h"
#include "engine/draw/MeshRenderer.h"

namespace hr::game::looks {

namespace {

using anim::Bone;
using render::MeshKind;

// How far from the camera small details still cover a pixel or two at 720 lines. [units]
constexpr float kFine = 22.0f;
constexpr float kSmall = 45.0f;

MeshRenderer& Piece(GameObject& g, int bone, MeshKind kind, glm::vec4 colour, glm::vec3 offset, glm::vec3 size,
                    glm::vec3 euler = glm::vec3(0.0f)) {
  auto& r = g.AddComponent<MeshRenderer>(kind, colour);
  r.bone = bone;
  r.offset = offset;
  r.size = size;
  r.euler = euler;
  return r;
}

glm::vec4 Shade(glm::vec4 c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// A taper is narrow at the top; limbs hanging from a joint are wide there, so they are turned over.
constexpr glm::vec3 kUpsideDown{180.0f, 0.0f, 0.0f};
// Along the bone's forward axis instead of up (necks, snouts), narrow end forward.
constexpr glm::vec3 kForward{90.0f, 0.0f, 0.0f};

// ---- bulls --------------------------------------------------------------------------------------

constexpr glm::vec4 kIvory{0.95f, 0.91f, 0.8f, 1.0f};
constexpr glm::vec4 kDarkHorn{0.3f, 0.26f, 0.22f, 1.0f};
constexpr glm::vec4 kHoof{0.16f, 0.13f, 0.11f, 1.0f};
constexpr glm::vec4 kNose{0.42f, 0.3f, 0.3f, 1.0f};
constexpr glm::vec4 kNostril{0.08f, 0.05f, 0.05f, 1.0f};

// One look per entry reads better than one value per line.
// clang-format off
//                                      label  body  patch  horn  length thick tilt  body L  H  head  curl sweep hump legs width
constexpr BullLook kPlayerBulls[kPlayerBullLooks] = {
    // A compact all-rounder: short horns curling up like a lyre.
    {"CLASSIC", {0.42f, 0.26f, 0.17f, 1.0f}, {0, 0, 0, 0}, kIvory, 0.42f, 0.13f, 62.0f, 1.5f, 0.78f, 0.46f, 62.0f, 8.0f,
     1.0f, 1.0f, 0.84f},
    // Long legged and lean, long thin horns swept forward.
    {"BROWN", {0.62f, 0.36f, 0.14f, 1.0f}, {0, 0, 0, 0}, kIvory, 0.48f, 0.11f, 52.0f, 1.52f, 0.7f, 0.42f, 30.0f, 42.0f,
     0.75f, 1.18f, 0.76f},
    // Heavy, with a big hump and thick dark horns hooking forward.
    {"BLACK & WHITE", {0.12f, 0.12f, 0.13f, 1.0f}, {0.95f, 0.95f, 0.92f, 1.0f}, kDarkHorn, 0.4f, 0.17f, 68.0f, 1.6f,
     0.8f, 0.48f, 46.0f, 34.0f, 1.25f, 0.94f, 0.94f},
    // The biggest head, wide horns spread out flat with the tips turned up.
    {"BROWN & WHITE", {0.58f, 0.33f, 0.16f, 1.0f}, {0.96f, 0.93f, 0.86f, 1.0f}, kIvory, 0.5f, 0.14f, 72.0f, 1.55f,
     0.8f, 0.5f, 36.0f, 6.0f, 1.1f, 1.0f, 0.88f},
};
// Darker, heavier brow, hooked horns and red eyes.
constexpr BullLook kEnemyBull{"ENEMY", {0.2f, 0.07f, 0.06f, 1.0f}, {0, 0, 0, 0}, {0.18f, 0.16f, 0.15f, 1.0f}, 0.46f,
                              0.15f, 64.0f, 1.55f, 0.8f, 0.48f, 54.0f, 36.0f, 1.25f, 0.95f, 0.88f,
                              {1.0f, 0.12f, 0.05f, 1.0f}, true};
// clang-format on

struct BullBuild {
  float leg, upper, lower, hoof;  // ground to body, and the leg's three parts
  float bodyY;                    // height of the body joint (the barrel's centre)
  float frontJointY, backJointY;  // legs' joints, in the body's frame
};

BullBuild Measure(const BullLook& look) {
  BullBuild b;
  b.leg = 0.47f * look.legLength;
  b.bodyY = b.leg + look.bodyHeight * 0.45f;
  b.frontJointY = -look.bodyHeight * 0.22f;
  b.backJointY = -look.bodyHeight * 0.18f;
  b.lower = 0.36f * b.leg;
  b.hoof = 0.06f;
  // The upper part reaches from its joint inside the barrel down to the knee.
  b.upper = b.bodyY + b.frontJointY - b.lower - b.hoof;
  return b;
}

anim::Skeleton BullSkeleton(const BullLook& look, const BullBuild& b) {
  const float L = look.bodyLength, H = look.bodyHeight, W = look.bodyWidth, S = look.headSize;
  std::vector<Bone> bones(anim::kBullBoneCount);
  auto bone = [&bones](int index) -> Bone& { return bones[static_cast<std::size_t>(index)]; };
  bones[anim::kBullBody] = {-1, {0.0f, b.bodyY, 0.0f}, {}};
  bones[anim::kBullNeck] = {anim::kBullBody, {0.0f, H * 0.18f, L * 0.36f}, {26.0f, 0.0f, 0.0f}};
  bones[anim::kBullHead] = {anim::kBullNeck, {0.0f, 0.0f, 0.24f}, {-16.0f, 0.0f, 0.0f}};
  for (int side : {-1, 1}) {
    const float s = static_cast<float>(side);
    const int horn = side < 0 ? anim::kBullHornL : anim::kBullHornR;
    // Out to the side by the tilt, forward by the sweep; the tip curls back up.
    bone(horn) = {anim::kBullHead, {s * S * 0.3f, S * 0.3f, -S * 0.05f}, {look.hornSweep, 0.0f, -s * look.hornTilt}};
    bone(horn + 1) = {horn, {0.0f, look.hornLength * 0.5f, 0.0f}, {look.hornCurl * 0.3f, 0.0f, s * look.hornCurl}};
    bones[side < 0 ? anim::kBullEarL : anim::kBullEarR] = {anim::kBullHead, {s * S * 0.38f, S * 0.16f, -S * 0.12f}, {}};
    const int front = side < 0 ? anim::kBullFrontUpperL : anim::kBullFrontUpperR;
    const int back = side < 0 ? anim::kBullBackUpperL : anim::kBullBackUpperR;
    bone(front) = {anim::kBullBody, {s * W * 0.3f, b.frontJointY, L * 0.3f}, {}};
    bone(back) = {anim::kBullBody, {s * W * 0.3f, b.backJointY, -L * 0.32f}, {-6.0f, 0.0f, 0.0f}};
    for (int top : {front, back}) {
      const float upper = top == front ? b.upper : b.upper + b.frontJointY - b.backJointY;
      bone(top + 1) = {top, {0.0f, -upper, 0.0f}, {top == front ? 0.0f : 8.0f, 0.0f, 0.0f}};
      bone(top + 2) = {top + 1, {0.0f, -b.lower, 0.0f}, {top == front ? 0.0f : -2.0f, 0.0f, 0.0f}};
    }
  }
  bones[anim::kBullTail] = {anim::kBullBody, {0.0f, H * 0.3f, -L * 0.45f}, {10.0f, 0.0f, 0.0f}};
  bones[anim::kBullTailTip] = {anim::kBullTail, {0.0f, -H * 0.62f, 0.0f}, {}};
  std::vector<anim::Contact> soles;
  for (int hoof : {anim::kBullFrontHoofL, anim::kBullFrontHoofR, anim::kBullBackHoofL, anim::kBullBackHoofR})
    for (float z : {-0.065f, 0.095f}) soles.push_back({hoof, {0.0f, -b.hoof, z}});
  return anim::Skeleton{std::move(bones), std::move(soles)};
}

void BullLegs(GameObject& bull, const BullLook& look, const BullBuild& b) {
  const glm::vec4 coat = look.body;
  // Pied bulls wear pale socks.
  const glm::vec4 sock = look.patch.a > 0 ? look.patch : Shade(coat, 0.85f);
  for (int top : {anim::kBullFrontUpperL, anim::kBullFrontUpperR, anim::kBullBackUpperL, anim::kBullBackUpperR}) {
    const bool front = top == anim::kBullFrontUpperL || top == anim::kBullFrontUpperR;
    const float upper = front ? b.upper : b.upper + b.frontJointY - b.backJointY;
    // Fore legs carry the weight of the hump; hind legs have the big thighs.
    const glm::vec3 thigh = front ? glm::vec3(0.2f, upper, 0.26f) : glm::vec3(0.22f, upper, 0.32f);
    Piece(bull, top, MeshKind::Taper, Shade(coat, 0.92f), {0.0f, -upper * 0.5f, 0.0f}, thigh, kUpsideDown);
    // The shoulder or haunch that carries the leg into the body, swinging with it.
    Piece(bull, top, MeshKind::Facet, coat, {0.0f, -upper * 0.12f, front ? 0.02f : -0.02f},
          front ? glm::vec3(0.24f, upper * 0.9f, 0.36f) : glm::vec3(0.26f, upper * 1.0f, 0.44f));
    Piece(bull, top + 1, MeshKind::Taper, sock, {0.0f, -b.lower * 0.5f, 0.0f}, {0.12f, b.lower, 0.13f}, kUpsideDown);
    Piece(bull, top + 2, MeshKind::Box, kHoof, {0.0f, -b.hoof * 0.5f, 0.015f}, {0.14f, b.hoof, 0.16f});
  }
}

void BullHead(GameObject& bull, const BullLook& look) {
  const float S = look.headSize;
  const glm::vec4 face = Shade(look.body, 0.9f);
  const int head = anim::kBullHead;
  // Neck: thick where it leaves the hump, narrowing to the head.
  Piece(bull, anim::kBullNeck, MeshKind::Taper, Shade(look.body, 0.95f), {0.0f, 0.0f, 0.12f},
        {look.bodyWidth * 0.6f, 0.36f, look.bodyHeight * 0.62f}, kForward);
  Piece(bull, head, MeshKind::Facet, face, {0.0f, 0.02f, 0.06f}, {S * 0.88f, S * 0.82f, S * 0.9f});
  // A broad forehead between the horns.
  Piece(bull, head, MeshKind::Box, face, {0.0f, S * 0.26f, -S * 0.02f}, {S * 0.7f, S * 0.22f, S * 0.42f});
  const glm::vec4 muzzle = look.patch.a > 0 ? look.patch : Shade(look.body, 1.25f);
  Piece(bull, head, MeshKind::Taper, muzzle, {0.0f, -S * 0.18f, S * 0.4f}, {S * 0.66f, S * 0.5f, S * 0.5f},
        {100.0f, 0.0f, 0.0f});
  Piece(bull, head, MeshKind::Box, kNose, {0.0f, -S * 0.24f, S * 0.65f}, {S * 0.46f, S * 0.26f, 0.05f});
  for (float s : {-1.0f, 1.0f})
    Piece(bull, head, MeshKind::Box, kNostril, {s * S * 0.1f, -S * 0.25f, S * 0.675f}, {0.045f, 0.05f, 0.02f})
        .detailDistance = kFine;
  if (look.patch.a > 0)  // a pale blaze down the face
    Piece(bull, head, MeshKind::Box, look.patch, {0.0f, S * 0.12f, S * 0.38f}, {S * 0.3f, S * 0.5f, 0.06f},
          {-12.0f, 0.0f, 0.0f});
  for (float s : {-1.0f, 1.0f}) {
    auto& eye = Piece(bull, head, MeshKind::Box, look.eye, {s * S * 0.4f, S * 0.1f, S * 0.24f},
                      glm::vec3(look.glowingEyes ? 0.085f : 0.07f));
    eye.unlit = look.glowingEyes;
    if (look.glowingEyes)  // a heavy brow slanting down to the middle
      Piece(bull, head, MeshKind::Box, Shade(look.body, 0.6f), {s * S * 0.24f, S * 0.2f, S * 0.36f},
            {S * 0.38f, 0.06f, 0.1f}, {0.0f, 0.0f, s * 18.0f});
    const int ear = s < 0 ? anim::kBullEarL : anim::kBullEarR;
    Piece(bull, ear, MeshKind::Taper, face, {s * 0.08f, 0.0f, 0.0f}, {0.07f, 0.18f, 0.11f}, {0.0f, 0.0f, s * 78.0f})
        .detailDistance = kSmall;
    const int horn = s < 0 ? anim::kBullHornL : anim::kBullHornR;
    const float half = look.hornLength * 0.5f;
    Piece(bull, horn, MeshKind::Taper, look.horn, {0.0f, half * 0.5f, 0.0f},
          {look.hornThickness, half, look.hornThickness});
    Piece(bull, horn + 1, MeshKind::Cone, Shade(look.horn, 0.9f), {0.0f, half * 0.5f, 0.0f},
          {look.hornThickness * render::kTaperTop, half, look.hornThickness * render::kTaperTop});
  }
}

// ---- people ---------------------------------------------------------------------------------------

enum class Hat { None, Cap, Straw, Beanie };
enum class Hair { Short, Long, Bald, Bun };

struct PersonLook {
  glm::vec4 skin, hair, top, legs, shoes;
  Hair hairStyle;
  Hat hat;
  glm::vec4 hatColour;
  /// Shoulder width and belly, 1 for the usual.
  float width;
  float belly;
  /// A dress or skirt over the hips instead of trousers.
  bool dress;
  /// Bare forearms (short sleeves) and bare shins (shorts).
  bool shortSleeves;
  bool shorts;
};

constexpr glm::vec4 kSkins[] = {
    {0.96f, 0.8f, 0.66f, 1}, {0.85f, 0.64f, 0.48f, 1}, {0.62f, 0.43f, 0.3f, 1}, {0.42f, 0.28f, 0.2f, 1}};
constexpr glm::vec4 kShoeDark{0.2f, 0.16f, 0.14f, 1};
constexpr glm::vec4 kShoeLight{0.9f, 0.9f, 0.88f, 1};

// One look per entry reads better than one value per line.
// clang-format off
const PersonLook kPeople[kPersonLooks] = {
    {kSkins[1], {0.35f, 0.22f, 0.12f, 1}, {0.85f, 0.2f, 0.18f, 1}, {0.22f, 0.3f, 0.52f, 1}, kShoeDark, Hair::Short, Hat::None,
     {}, 1.0f, 0.0f, false, true, false},
    {kSkins[0], {0.12f, 0.08f, 0.06f, 1}, {0.98f, 0.82f, 0.2f, 1}, {0.98f, 0.82f, 0.2f, 1}, {0.75f, 0.2f, 0.2f, 1},
     Hair::Long, Hat::None, {}, 0.85f, 0.0f, true, true, false},
    {kSkins[2], {0.2f, 0.15f, 0.1f, 1}, {0.3f, 0.66f, 0.32f, 1}, {0.45f, 0.33f, 0.22f, 1}, kShoeDark, Hair::Short,
     Hat::Straw, {0.92f, 0.8f, 0.45f, 1}, 1.05f, 1.0f, false, true, false},
    {kSkins[3], {0.08f, 0.07f, 0.07f, 1}, {0.2f, 0.45f, 0.85f, 1}, {0.45f, 0.45f, 0.48f, 1}, kShoeLight, Hair::Short,
     Hat::Cap, {0.85f, 0.15f, 0.15f, 1}, 0.95f, 0.0f, false, false, false},
    {kSkins[0], {0.93f, 0.78f, 0.4f, 1}, {0.62f, 0.32f, 0.72f, 1}, {0.15f, 0.15f, 0.18f, 1}, kShoeDark, Hair::Bun,
     Hat::None, {}, 0.85f, 0.0f, false, false, false},
    {kSkins[1], {0.78f, 0.78f, 0.76f, 1}, {0.94f, 0.94f, 0.9f, 1}, {0.32f, 0.24f, 0.18f, 1}, kShoeDark, Hair::Bald,
     Hat::Cap, {0.25f, 0.28f, 0.22f, 1}, 1.0f, 0.7f, false, false, false},
    {kSkins[2], {0.1f, 0.08f, 0.06f, 1}, {0.96f, 0.55f, 0.18f, 1}, {0.32f, 0.45f, 0.7f, 1}, kShoeLight, Hair::Short,
     Hat::Beanie, {0.15f, 0.6f, 0.6f, 1}, 1.0f, 0.0f, false, true, true},
    {kSkins[3], {0.3f, 0.18f, 0.1f, 1}, {0.95f, 0.5f, 0.65f, 1}, {0.95f, 0.5f, 0.65f, 1}, {0.9f, 0.9f, 0.85f, 1}, Hair::Bun,
     Hat::Straw, {0.96f, 0.94f, 0.88f, 1}, 0.85f, 0.0f, true, true, false},
};
// clang-format on

// Later people of a big crowd wear their outfit in other colours.
constexpr glm::vec4 kMoreTops[] = {{0.2f, 0.7f, 0.75f, 1},
                                   {0.75f, 0.15f, 0.45f, 1},
                                   {0.55f, 0.75f, 0.25f, 1},
                                   {0.95f, 0.95f, 0.95f, 1},
                                   {0.3f, 0.3f, 0.6f, 1}};

// Heights on the people's rig. [units]
constexpr float kHipY = 0.85f;
constexpr float kThigh = 0.42f;
constexpr float kUpperArm = 0.27f;
constexpr float kForearm = 0.24f;

anim::Skeleton PersonSkeleton(float width) {
  std::vector<Bone> bones(anim::kPersonBoneCount);
  auto bone = [&bones](int index) -> Bone& { return bones[static_cast<std::size_t>(index)]; };
  bones[anim::kPersonHips] = {-1, {0.0f, kHipY, 0.0f}, {}};
  bones[anim::kPersonChest] = {anim::kPersonHips, {0.0f, 0.08f, 0.0f}, {}};
  bones[anim::kPersonHead] = {anim::kPersonChest, {0.0f, 0.5f, 0.0f}, {}};
  for (float s : {-1.0f, 1.0f}) {
    const int arm = s < 0 ? anim::kPersonUpperArmL : anim::kPersonUpperArmR;
    const int leg = s < 0 ? anim::kPersonThighL : anim::kPersonThighR;
    bone(arm) = {anim::kPersonChest, {s * 0.2f * width, 0.43f, 0.0f}, {0.0f, 0.0f, s * 6.0f}};
    bone(arm + 1) = {arm, {0.0f, -kUpperArm, 0.0f}, {}};
    bone(leg) = {anim::kPersonHips, {s * 0.09f * width, -0.02f, 0.0f}, {}};
    bone(leg + 1) = {leg, {0.0f, -kThigh, 0.0f}, {}};
  }
  // Heels and toes hold the figure up.
  std::vector<anim::Contact> soles;
  const float shin = kHipY - 0.02f - kThigh;
  for (int leg : {anim::kPersonShinL, anim::kPersonShinR})
    for (float z : {-0.075f, 0.155f}) soles.push_back({leg, {0.0f, -shin, z}});
  return anim::Skeleton{std::move(bones), std::move(soles)};
}

void Dress(GameObject& g, const PersonLook& look) {
  const float w = look.width;
  const float shin = kHipY - 0.02f - kThigh;  // shin joint to the ground
  Piece(g, anim::kPersonHips, MeshKind::Box, look.legs, {0.0f, 0.0f, 0.0f}, {0.3f * w, 0.2f, 0.2f});
  if (look.dress)
    Piece(g, anim::kPersonHips, MeshKind::Taper, look.legs, {0.0f, -0.14f, 0.0f}, {0.46f * w, 0.38f, 0.34f});
  Piece(g, anim::kPersonChest, MeshKind::Taper, look.top, {0.0f, 0.24f, 0.0f}, {0.4f * w, 0.5f, 0.24f}, kUpsideDown);
  if (look.belly > 0)
    Piece(g, anim::kPersonChest, MeshKind::Box, look.top, {0.0f, 0.13f, 0.02f},
          {0.3f * w, 0.24f, 0.2f + 0.05f * look.belly});
  for (float s : {-1.0f, 1.0f}) {
    const int arm = s < 0 ? anim::kPersonUpperArmL : anim::kPersonUpperArmR;
    Piece(g, arm, MeshKind::Taper, look.top, {0.0f, -kUpperArm * 0.5f, 0.0f}, {0.1f, kUpperArm + 0.02f, 0.1f},
          kUpsideDown);
    Piece(g, arm + 1, MeshKind::Box, look.shortSleeves ? look.skin : look.top, {0.0f, -kForearm * 0.5f, 0.0f},
          {0.075f, kForearm, 0.075f});
    Piece(g, arm + 1, MeshKind::Taper, look.skin, {0.0f, -kForearm - 0.04f, 0.0f}, {0.09f, 0.1f, 0.07f}, kUpsideDown);
    const int leg = s < 0 ? anim::kPersonThighL : anim::kPersonThighR;
    // A dress leaves the legs bare below it.
    const glm::vec4 thigh = look.dress ? look.skin : look.legs;
    const glm::vec4 lower = look.dress || look.shorts ? look.skin : look.legs;
    Piece(g, leg, MeshKind::Taper, thigh, {0.0f, -kThigh * 0.5f, 0.0f}, {0.15f * w, kThigh, 0.16f}, kUpsideDown);
    Piece(g, leg + 1, MeshKind::Taper, lower, {0.0f, -(shin - 0.07f) * 0.5f, 0.0f}, {0.11f, shin - 0.07f, 0.12f},
          kUpsideDown);
    Piece(g, leg + 1, MeshKind::Box, look.shoes, {0.0f, -shin + 0.035f, 0.04f}, {0.11f, 0.07f, 0.23f});
  }
}

void Head(GameObject& g, const PersonLook& look) {
  const int head = anim::kPersonHead;
  Piece(g, head, MeshKind::Box, look.skin, {0.0f, 0.03f, 0.0f}, {0.1f, 0.08f, 0.1f}).detailDistance = kSmall;
  // Broad at the brow, narrow at the chin: flat faces that light evenly.
  Piece(g, head, MeshKind::Taper, look.skin, {0.0f, 0.17f, 0.01f}, {0.22f, 0.27f, 0.24f}, kUpsideDown);
  Piece(g, head, MeshKind::Box, Shade(look.skin, 0.92f), {0.0f, 0.15f, 0.125f}, {0.045f, 0.06f, 0.05f}).detailDistance =
      kFine;
  for (float s : {-1.0f, 1.0f})
    Piece(g, head, MeshKind::Box, {0.08f, 0.06f, 0.05f, 1.0f}, {s * 0.048f, 0.2f, 0.118f}, {0.04f, 0.045f, 0.03f})
        .detailDistance = kFine;
  switch (look.hairStyle) {
    // Hair sits up and back, clear of the eyes.
    case Hair::Short: Piece(g, head, MeshKind::Facet, look.hair, {0.0f, 0.25f, -0.04f}, {0.27f, 0.2f, 0.28f}); break;
    case Hair::Long:
      Piece(g, head, MeshKind::Facet, look.hair, {0.0f, 0.25f, -0.04f}, {0.275f, 0.21f, 0.29f});
      Piece(g, head, MeshKind::Taper, look.hair, {0.0f, 0.08f, -0.1f}, {0.26f, 0.3f, 0.1f}, kUpsideDown);
      break;
    case Hair::Bun:
      Piece(g, head, MeshKind::Facet, look.hair, {0.0f, 0.25f, -0.04f}, {0.27f, 0.2f, 0.28f});
      Piece(g, head, MeshKind::Facet, look.hair, {0.0f, 0.27f, -0.16f}, glm::vec3(0.12f));
      break;
    case Hair::Bald: Piece(g, head, MeshKind::Facet, look.hair, {0.0f, 0.15f, -0.04f}, {0.26f, 0.14f, 0.24f}); break;
  }
  switch (look.hat) {
    case Hat::None: break;
    case Hat::Cap:
      Piece(g, head, MeshKind::Facet, look.hatColour, {0.0f, 0.27f, -0.01f}, {0.275f, 0.13f, 0.29f});
      Piece(g, head, MeshKind::Box, Shade(look.hatColour, 0.85f), {0.0f, 0.265f, 0.15f}, {0.2f, 0.02f, 0.13f});
      break;
    case Hat::Straw:
      Piece(g, head, MeshKind::Cylinder, look.hatColour, {0.0f, 0.275f, 0.0f}, {0.44f, 0.012f, 0.44f});
      Piece(g, head, MeshKind::Cylinder, Shade(look.hatColour, 0.92f), {0.0f, 0.31f, 0.0f}, {0.25f, 0.04f, 0.25f});
      Piece(g, head, MeshKind::Cylinder, {0.6f, 0.2f, 0.15f, 1.0f}, {0.0f, 0.29f, 0.0f}, {0.255f, 0.012f, 0.255f})
          .detailDistance = kFine;
      break;
    case Hat::Beanie:
      Piece(g, head, MeshKind::Facet, look.hatColour, {0.0f, 0.27f, -0.015f}, {0.28f, 0.2f, 0.3f});
      break;
  }
}

void Build(GameObject& g, const PersonLook& look, bool panic, float lookBackEvery, float lookBackOffset) {
  auto& figure = g.AddComponent<Figure>();
  figure.rig = anim::FigureRig::Person;
  figure.skeleton = PersonSkeleton(look.width);
  figure.panic = panic;
  figure.lookBackEvery = lookBackEvery;
  figure.lookBackOffset = lookBackOffset;
  Dress(g, look);
  Head(g, look);
}

}  // namespace

const BullLook& PlayerBullLook(std::size_t index) { return kPlayerBulls[std::min(index, kPlayerBullLooks - 1)]; }
const BullLook& EnemyBullLook() { return kEnemyBull; }

void Bull(GameObject& bull, const BullLook& look) {
  const BullBuild b = Measure(look);
  auto& figure = bull.AddComponent<Figure>();
  figure.rig = anim::FigureRig::Bull;
  figure.skeleton = BullSkeleton(look, b);
  const float L = look.bodyLength, H = look.bodyHeight, W = look.bodyWidth;
  const int body = anim::kBullBody;
  const glm::vec4 coat = look.body;
  // Barrel, deep chest, rump and the shoulder hump.
  Piece(bull, body, MeshKind::Facet, coat, {0.0f, 0.0f, -0.04f}, {W, H, L});
  Piece(bull, body, MeshKind::Facet, coat, {0.0f, -H * 0.1f, L * 0.28f}, {W * 0.9f, H * 0.92f, L * 0.42f});
  Piece(bull, body, MeshKind::Facet, Shade(coat, 0.96f), {0.0f, H * 0.06f, -L * 0.33f},
        {W * 0.94f, H * 0.82f, L * 0.36f});
  Piece(bull, body, MeshKind::Facet, Shade(coat, 1.06f), {0.0f, H * 0.3f, L * 0.2f},
        {W * 0.78f, H * 0.5f * look.hump, L * 0.44f});
  if (look.patch.a > 0) {
    // Flat blotches on each flank, like a pied coat's.
    for (float x : {-1.0f, 1.0f}) {
      Piece(bull, body, MeshKind::Facet, look.patch, {x * W * 0.46f, H * 0.04f, -L * 0.14f},
            {0.05f, H * 0.6f, L * 0.42f}, {-25.0f, 0.0f, x * 8.0f});
      Piece(bull, body, MeshKind::Facet, look.patch, {x * W * 0.44f, -H * 0.08f, L * 0.22f},
            {0.05f, H * 0.42f, L * 0.2f}, {30.0f, 0.0f, x * 10.0f});
    }
  }
  BullHead(bull, look);
  BullLegs(bull, look, b);
  Piece(bull, anim::kBullTail, MeshKind::Taper, Shade(coat, 0.85f), {0.0f, -H * 0.31f, 0.0f}, {0.07f, H * 0.62f, 0.07f},
        kUpsideDown);
  Piece(bull, anim::kBullTailTip, MeshKind::Taper, Shade(coat, 0.55f), {0.0f, -0.07f, 0.0f}, {0.11f, 0.18f, 0.11f});
}

void Person(GameObject& person, std::size_t index) {
  PersonLook look = kPeople[index % kPersonLooks];
  const std::size_t round = index / kPersonLooks;
  if (round > 0) {
    look.top = kMoreTops[(index + round) % std::size(kMoreTops)];
    if (look.dress) look.legs = look.top;
    look.skin = kSkins[(index + round) % std::size(kSkins)];
  }
  // Each glances back on a rhythm of its own.
  Build(person, look, true, 2.6f + 0.37f * static_cast<float>(index % 5), 0.61f * static_cast<float>(index));
}

void Runner(GameObject& runner) {
  // The hero: a teal running vest with a white band, red headband and shoes, no panic.
  const PersonLook hero{kSkins[1],
                        {0.1f, 0.07f, 0.05f, 1},
                        {0.05f, 0.62f, 0.66f, 1},
                        {0.12f, 0.12f, 0.16f, 1},
                        {0.9f, 0.18f, 0.12f, 1},
                        Hair::Short,
                        Hat::None,
                        {},
                        1.0f,
                        0.0f,
                        false,
                        true,
                        true};
  Build(runner, hero, false, 0.0f, 0.0f);
  const int chest = anim::kPersonChest, head = anim::kPersonHead;
  Piece(runner, chest, MeshKind::Box, {0.97f, 0.97f, 0.95f, 1}, {0.0f, 0.3f, 0.0f}, {0.36f, 0.07f, 0.25f});
  Piece(runner, head, MeshKind::Box, {0.9f, 0.15f, 0.1f, 1}, {0.0f, 0.25f, 0.0f}, {0.275f, 0.05f, 0.285f});
  // The headband's knot flies out behind.
  Piece(runner, head, MeshKind::Box, {0.9f, 0.15f, 0.1f, 1}, {0.04f, 0.22f, -0.19f}, {0.03f, 0.04f, 0.14f},
        {20.0f, 15.0f, 0.0f});
  for (int arm : {anim::kPersonForearmL, anim::kPersonForearmR})
    Piece(runner, arm, MeshKind::Box, {0.97f, 0.97f, 0.95f, 1}, {0.0f, -kForearm + 0.02f, 0.0f},
          {0.085f, 0.05f, 0.085f});
}

}  // namespace hr::game::looks
