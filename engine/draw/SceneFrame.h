// Plain data that describes one 3D frame: camera, light, sky and the instances to draw. The
// renderer knows nothing of game objects; the engine bridge fills this from the scene.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace hr::render {

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};

/// Index of a mesh uploaded to the renderer; the primitives take ids 0..kMeshKindCount-1.
using MeshId = std::uint32_t;

enum class Shading : std::uint8_t {
  Lit,    ///< directional light, ambient, fog
  Unlit,  ///< flat colour, fog only (markers, glows)
};

struct CameraView {
  glm::vec3 position{0, 1, -10};
  glm::quat rotation{1, 0, 0, 0};  ///< looks along rotation * (0, 0, 1)
  float fieldOfView = 60;          ///< vertical, degrees (0, 180)
  float nearClip = 0.3f;           ///< world units [> 0]
  float farClip = 1000;            ///< world units [> nearClip]
};

struct LightSetup {
  glm::vec3 direction{-0.3f, -1, 0.5f};  ///< the way the light travels (need not be unit length)
  glm::vec3 colour{1, 0.96f, 0.88f};
  float intensity = 1;
  glm::vec3 ambientSky{0.45f, 0.5f, 0.6f};      ///< ambient from above
  glm::vec3 ambientGround{0.3f, 0.27f, 0.22f};  ///< ambient from below
};

struct SkySetup {
  bool enabled = true;
  Rgba top{0.25f, 0.5f, 0.9f, 1};
  Rgba horizon{0.75f, 0.85f, 0.95f, 1};
  Rgba bottom{0.55f, 0.55f, 0.5f, 1};
  float rotation = 0;                ///< degrees about the vertical axis
  float cloudiness = 0.5f;           ///< [0, 1]
  Rgba clear{0.1f, 0.1f, 0.12f, 1};  ///< background when the sky is off
  float fogStart = 60;               ///< world units from the camera where fog begins
  float fogEnd = 260;                ///< distance at which things take the horizon colour
};

struct DrawItem {
  MeshId mesh = 0;
  Shading shading = Shading::Lit;
  glm::mat4 model{1};
  Rgba colour;  ///< alpha below 1 draws in the blended pass
  /// Shapes of one figure share a number (0: none), so that they share one patch of shadow.
  std::uint64_t group = 0;
};

struct SceneFrame {
  CameraView camera;
  LightSetup light;
  SkySetup sky;
  std::vector<DrawItem> items;
  /// Window pixels (x0, y0, x1, y1 from the top left) that the interface hides completely: the
  /// scene is not shaded there.
  std::vector<glm::vec4> covered;
};

}  // namespace hr::render
