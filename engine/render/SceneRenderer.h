// Draws a SceneFrame: the items in view placed in the world on the CPU and drawn in one call per
// pass (a software rasteriser pays dearly for each instance and call, little for a vertex):
// opaque near to far, then the sky behind them, then the blended items far to near. Needs the
// Window's GL context to be current for its whole life.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/BoxSplit.h"
#include "engine/render/GlObjects.h"
#include "engine/draw/MeshData.h"
#include "engine/draw/SceneFrame.h"

namespace hr::render {

class SceneRenderer {
 public:
  /// Builds the shaders and the primitive meshes; null with the reason in `error` on failure.
  static std::unique_ptr<SceneRenderer> Create(std::string& error);
  ~SceneRenderer();

  /// Keeps a mesh and returns its id for DrawItem::mesh; triangles with indices past its
  /// vertices are dropped.
  MeshId AddMesh(const MeshData& mesh);
  static MeshId Primitive(MeshKind kind) { return static_cast<MeshId>(kind); }
  size_t meshCount() const { return meshes_.size(); }

  /// Clears the viewport and draws the frame into the bound framebuffer: Prepare, then Submit.
  void Draw(const SceneFrame& frame, int viewportWidth, int viewportHeight);
  /// The CPU half of drawing: what is in view, in what order, placed in the world. Touches no GL,
  /// so it can run while the rasteriser is still busy with the previous frame.
  void Prepare(const SceneFrame& frame, int viewportWidth, int viewportHeight);
  /// The GL half: clears the viewport and draws what the last Prepare made ready. Shadows come
  /// from the last Submit's map, unless `freshShadows` (a one-off picture), which reads its own.
  void Submit(bool freshShadows = false);

  /// The view-projection used for the last Draw (for placing UI over world points).
  const glm::mat4& viewProjection() const { return viewProjection_; }
  /// Draw calls issued by the last Draw (sky included).
  int lastDrawCalls() const { return drawCalls_; }
  /// Shapes the last Draw sent to GL (those out of view are left out) and their triangles (those
  /// facing away are left out).
  int lastInstances() const { return instances_; }
  long long lastTriangles() const { return triangles_; }
  /// Triangles the last Draw put into the sun's depth map (0: no shadows that frame, as when the
  /// sun is at or under the horizon or nothing near casts one).
  long long lastShadowTriangles() const { return shadowTriangles_; }
  /// Patches of ground the last Draw shaded for shadows: one per caster, or per group of them.
  int lastShadowPatches() const { return static_cast<int>(casterRects_.size()); }

 private:
  SceneRenderer() = default;
  struct Mesh;
  struct Vertex;
  struct Queued;
  struct Range {
    size_t first = 0;  ///< into indices_
    size_t count = 0;
  };
  struct Prepared {
    int width = 1, height = 1;
    CameraView camera;
    LightSetup light;
    SkySetup sky;
    glm::mat4 view{1}, projection{1};
    glm::vec3 lightDir{0, -1, 0};
    glm::vec3 lightColour{1};
    Range small, large, blended;  ///< opaque small shapes, opaque ground and walls, see-through
    Range largeFar;               ///< what of the ground and walls lies past the fog's start
    Range shadow;                 ///< the casters' faces towards the sun
    Range patches;                ///< the ground round the casters' shadows
    Range covers;                 ///< what the interface hides, in clip space on the near plane
    bool shadows = false;
    glm::mat4 lightViewProjection{1};
    glm::mat4 shadowMatrix{1};  ///< world to the depth map's coordinates
  };
  /// Sorts the frame's items in view into opaque_ and blended_, in drawing order.
  void Queue(const SceneFrame& frame, float focal);
  /// The mesh to draw for `mesh` at `distance`: a coarser cut of a round primitive when it is
  /// small on screen. [focal: pixels per world unit at unit distance]
  MeshId Cut(MeshId mesh, const glm::mat4& model, float distance, float focal) const;
  /// Places the items' meshes in the world at the end of vertices_ and indices_.
  /// With `casters`, the faces of those near enough that turn to the sun also go to casterIndices_.
  Range Append(std::span<const Queued> items, bool casters);
  bool MakeShadows(std::string& error);
  /// The box round the eye inside which there is no fog (none when fog starts at the eye).
  void FitFogFree();
  /// Puts a large shape's triangle, or its pieces, inside fogFree_ into indices_ and the rest
  /// into farIndices_.
  void AppendLarge(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  /// The sun's view fitted round the ground in view; false when this frame has no shadows.
  bool FitShadow(const glm::mat4& inverseViewProjection);
  /// The ground patches round casterRects_, as vertices_ and indices_ of prepared_.patches.
  void AppendPatches();
  /// The frame's covered rectangles as vertices_ and indices_ of prepared_.covers.
  void AppendCovers(const std::vector<glm::vec4>& covered);
  /// Puts the covers' depth on the near plane, which everything after fails.
  void DrawCovers();
  /// Makes the map just drawn the one read next (and the place and sun it was drawn for).
  void KeepMap();
  void DrawShadowMap(const GlFramebuffer& target);
  void DrawShadowPatches();
  /// Sends this frame's vertices_ and indices_ to GL.
  void Upload();
  void DrawRange(Range range);

  /// The lit shapes' program and its uniforms.
  struct LitProgram {
    GlProgram program;
    GLint viewProj = -1, cameraPos = -1, lightDir = -1, lightColour = -1, ambientSky = -1, ambientGround = -1,
          fogColour = -1, fog = -1;
    bool Build(const char* vertex, const char* fragment, std::string& error);
    void Use(const Prepared& p, const glm::mat4& viewProjection) const;
  };
  LitProgram vertexFog_;    ///< small shapes: fog worked out per vertex
  LitProgram pixelFog_;     ///< large and see-through shapes: fog per pixel
  GlProgram depthProgram_;  ///< the sun's depth map
  GLint depthViewProj_ = -1;
  GlProgram shadowProgram_;  ///< patches of shadow over the ground
  GLint shViewProj_ = -1, shShadowMatrix_ = -1, shCameraPos_ = -1, shShade_ = -1, shReach_ = -1;
  // Two maps in turn: one drawn this frame, the other (the last frame's) read.
  GlTexture shadowMaps_[2];
  GlFramebuffer shadowFramebuffers_[2];
  int nextMap_ = 0;
  bool lastMapValid_ = false;
  glm::mat4 lastShadowMatrix_{1};
  glm::vec3 lastEye_{0.0f};
  glm::vec3 lastLightDir_{0.0f};
  bool shadowsAvailable_ = false;
  GlProgram skyProgram_;
  GlVertexArray skyVao_;
  GlVertexArray batchVao_;
  GlBuffer batchVertices_;
  GlBuffer batchIndices_;
  size_t vertexCapacity_ = 0;
  size_t indexCapacity_ = 0;
  std::vector<std::unique_ptr<Mesh>> meshes_;
  static constexpr int kCoarseLevels = 3;
  MeshId coarse_[kMeshKindCount][kCoarseLevels] = {};  ///< 0: the shape has no coarser cut
  MeshId flatPlane_ = 0;
  std::vector<Queued> opaque_;
  std::vector<Queued> blended_;
  Prepared prepared_;
  glm::vec3 eye_{0.0f};
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<std::uint32_t> casterIndices_;
  std::vector<std::uint32_t> farIndices_;
  std::optional<SplitBox> fogFree_;                              ///< while the large shapes are placed
  std::vector<glm::vec4> casterRects_;                           ///< x, z from and to on the ground
  std::unordered_map<std::uint64_t, std::size_t> casterGroups_;  ///< a group's index in casterRects_
  glm::mat4 viewProjection_{1};
  int drawCalls_ = 0;
  int instances_ = 0;
  long long triangles_ = 0;
  long long shadowTriangles_ = 0;
  GLint sInvViewProj_ = -1, sTop_ = -1, sHorizon_ = -1, sBottom_ = -1, sRotation_ = -1, sSunDir_ = -1, sSunColour_ = -1,
        sClouds_ = -1;
};

/// The camera's matrices in the engine's left-handed convention. [aspect > 0]
glm::mat4 ViewMatrix(const CameraView& camera);
glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect);

}  // namespace hr::render
