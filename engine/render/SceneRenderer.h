// Draws a SceneFrame: the sky dome, then every item instanced per mesh and shading, opaque first,
// blended after. Needs the Window's GL context to be current for its whole life.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlObjects.h"
#include "engine/render/MeshData.h"
#include "engine/render/SceneFrame.h"

namespace hr::render {

class SceneRenderer {
 public:
  /// Builds the shaders and the primitive meshes; null with the reason in `error` on failure.
  static std::unique_ptr<SceneRenderer> Create(std::string& error);
  ~SceneRenderer();

  /// Uploads a mesh and returns its id for DrawItem::mesh.
  MeshId AddMesh(const MeshData& mesh);
  static MeshId Primitive(MeshKind kind) { return static_cast<MeshId>(kind); }
  size_t meshCount() const { return meshes_.size(); }

  /// Clears the viewport and draws the frame into the bound framebuffer.
  void Draw(const SceneFrame& frame, int viewportWidth, int viewportHeight);

  /// The view-projection used for the last Draw (for placing UI over world points).
  const glm::mat4& viewProjection() const { return viewProjection_; }
  /// Draw calls issued by the last Draw (sky included).
  int lastDrawCalls() const { return drawCalls_; }

 private:
  SceneRenderer() = default;
  struct GpuMesh;
  struct Instance;
  void DrawGroups(std::vector<DrawItem>& items, bool blended);

  GlProgram litProgram_;
  GlProgram skyProgram_;
  GlVertexArray skyVao_;
  GlBuffer instanceBuffer_;
  size_t instanceCapacity_ = 0;
  std::vector<std::unique_ptr<GpuMesh>> meshes_;
  std::vector<DrawItem> opaque_;
  std::vector<DrawItem> blended_;
  std::vector<Instance> staging_;
  glm::mat4 viewProjection_{1};
  int drawCalls_ = 0;
  GLint uViewProj_ = -1, uCameraPos_ = -1, uLightDir_ = -1, uLightColour_ = -1, uAmbientSky_ = -1,
        uAmbientGround_ = -1, uFogColour_ = -1, uFogRange_ = -1, uUnlit_ = -1;
  GLint sInvViewProj_ = -1, sTop_ = -1, sHorizon_ = -1, sBottom_ = -1, sRotation_ = -1,
        sSunDir_ = -1, sSunColour_ = -1, sClouds_ = -1;
};

/// The camera's matrices in the engine's left-handed convention. [aspect > 0]
glm::mat4 ViewMatrix(const CameraView& camera);
glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect);

}  // namespace hr::render
