#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <span>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace hr::render {

namespace {

// Shapes arrive already placed in the world (see Append): one draw for a whole pass.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColour;
uniform vec2 uFog;  // start, 1 / (end - start)
#ifdef FOG_PER_VERTEX
out vec4 vColour;
#else
out vec3 vColour;
out float vAlpha;
out vec3 vEye;
#endif
void main() {
  vec3 colour = aColour.rgb;
  // A zero normal marks an unlit shape.
  if (dot(aNormal, aNormal) > 0.0) {
    // Light per vertex: the light is directional and there is no highlight, so faces come out
    // as lit per pixel while the fragments, the costly part on a software rasteriser, stay cheap.
    float facing = dot(aNormal, -uLightDir);
    float diffuse = max(facing, 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, aNormal.y * 0.5 + 0.5);
    // A touch of wrap light keeps the shadowed side of figures from going flat.
    float wrap = max(facing * 0.5 + 0.5, 0.0) * 0.15;
    colour *= ambient + uLightColour * (diffuse + wrap);
  }
#ifdef FOG_PER_VERTEX
  // Small shapes: their fog hardly changes across a face, and one colour is all the rasteriser
  // has to set up and carry to the pixels.
  float fog = clamp((length(aPos - uCameraPos) - uFog.x) * uFog.y, 0.0, 1.0);
  vColour = vec4(mix(colour, uFogColour, fog * fog), aColour.a);
#else
  vColour = colour;
  vAlpha = aColour.a;
  // Relative to the eye, so that fog per pixel is exact on long faces (the ground is two triangles).
  vEye = aPos - uCameraPos;
#endif
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kVertexFogFragment = R"(#version 330 core
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vColour;
in float vAlpha;
in vec3 vEye;
uniform vec3 uFogColour;
uniform vec2 uFog;  // start, 1 / (end - start)
out vec4 fragColour;
void main() {
  float fog = clamp((length(vEye) - uFog.x) * uFog.y, 0.0, 1.0);
  fragColour = vec4(mix(vColour, uFogColour, fog * fog), vAlpha);
}
)";

const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  // The ray through a screen point is linear across the screen, so the corners' rays interpolate
  // exactly and the pixels need no matrix.
  vec4 farPoint = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 nearPoint = uInvViewProj * vec4(p, -1.0, 1.0);
  vDir = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec2 uRotation;  // cos, sin
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform float uClouds;
out vec4 fragColour;
vec2 Mul(vec2 a, vec2 b) { return vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x); }
void main() {
  vec3 dir = normalize(vDir);
  float h = dir.y;
  bool up = h >= 0.0;
  vec3 colour = mix(uHorizon, up ? uTop : uBottom, pow(abs(h), up ? 0.55 : 0.4));
  // Soft cloud bands that turn with the sky's rotation, only in the low band where they show.
  if (h > 0.02 && h < 0.45 && uClouds > 0.0) {
    vec2 turned = vec2(uRotation.x * dir.x - uRotation.y * dir.z, uRotation.y * dir.x + uRotation.x * dir.z);
    // The azimuth as a unit complex number; its powers give sin(k * azimuth) without atan or sin.
    vec2 z1 = normalize(turned);
    vec2 z2 = Mul(z1, z1);
    vec2 z4 = Mul(z2, z2);
    vec2 z5 = Mul(z4, z1);
    vec2 z8 = Mul(z4, z4);
    vec2 z11 = Mul(Mul(z8, z2), z1);
    vec2 z23 = Mul(Mul(Mul(z8, z8), z4), Mul(z2, z1));
    // sin(5a + 1.3), sin(11a - 0.4), sin(23a)
    float band = (z5.y * 0.267499 + z5.x * 0.963558) * 0.5 + (z11.y * 0.921061 - z11.x * 0.389418) * 0.3 + z23.y * 0.2;
    float cloud = smoothstep(0.25, 0.9, band) * smoothstep(0.02, 0.12, h) * (1.0 - smoothstep(0.18, 0.45, h));
    colour = mix(colour, vec3(1.0), cloud * uClouds * 0.7);
  }
  // sun^12 for the glow and sun^600 for the disc by squaring: a few products per pixel where a
  // pow would cost a logarithm and an exponential on every one.
  float sun = max(dot(dir, -uSunDir), 0.0);
  float s2 = sun * sun;
  float s4 = s2 * s2;
  float s8 = s4 * s4;
  float s16 = s8 * s8;
  float s64 = s16 * s16 * s16 * s16;
  float s512 = s64 * s64 * s64 * s64 * s64 * s64 * s64 * s64;
  float disc = s512 * s64 * s16 * s8;
  colour += uSunColour * (disc * 1.5 + s8 * s4 * 0.12);
  fragColour = vec4(colour, 1.0);
}
)";

glm::vec3 Rgb(const Rgba& c) { return {c.r, c.g, c.b}; }

// Coarser cuts of the round shapes, and the largest radius on screen (pixels) each is used up to:
// their outline then stays within about half a pixel of the full shape's.
constexpr int kCoarseSegments[] = {10, 6};
constexpr float kCoarsePixels[] = {12.0f, 4.5f};

}  // namespace

struct SceneRenderer::Mesh {
  MeshData data;
  glm::vec3 centre{0.0f};  ///< of the bounding box, in the mesh's own space
  glm::vec3 half{0.0f};
};

struct SceneRenderer::Vertex {
  glm::vec3 position;
  glm::vec3 normal;  ///< zero: unlit
  glm::vec4 colour;
};

struct SceneRenderer::Queued {
  const DrawItem* item = nullptr;
  MeshId mesh = 0;  ///< the item's mesh or a coarser cut of it
  float distance = 0;  ///< eye to the nearest point of the item's box (blended: to its centre)
  bool large = false;  ///< ground, walls and the like: drawn after the things that stand on them
};

glm::mat4 ViewMatrix(const CameraView& camera) {
  glm::vec3 forward = camera.rotation * glm::vec3(0, 0, 1);
  glm::vec3 up = camera.rotation * glm::vec3(0, 1, 0);
  return glm::lookAtLH(camera.position, camera.position + forward, up);
}

glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect) {
  float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
  float nearClip = std::max(camera.nearClip, 0.001f);
  float farClip = std::max(camera.farClip, nearClip * 1.01f);
  return glm::perspectiveLH_NO(glm::radians(fov), std::max(aspect, 1e-4f), nearClip, farClip);
}

bool SceneRenderer::LitProgram::Build(const char* vertex, const char* fragment, std::string& error) {
  program = BuildProgram(vertex, fragment, error);
  if (!program) return false;
  const GLuint id = program.id();
  viewProj = glGetUniformLocation(id, "uViewProj");
  cameraPos = glGetUniformLocation(id, "uCameraPos");
  lightDir = glGetUniformLocation(id, "uLightDir");
  lightColour = glGetUniformLocation(id, "uLightColour");
  ambientSky = glGetUniformLocation(id, "uAmbientSky");
  ambientGround = glGetUniformLocation(id, "uAmbientGround");
  fogColour = glGetUniformLocation(id, "uFogColour");
  fog = glGetUniformLocation(id, "uFog");
  return true;
}

void SceneRenderer::LitProgram::Use(const Prepared& p, const glm::mat4& viewProjection) const {
  glUseProgram(program.id());
  glUniformMatrix4fv(viewProj, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(cameraPos, 1, glm::value_ptr(p.camera.position));
  glUniform3fv(lightDir, 1, glm::value_ptr(p.lightDir));
  glUniform3fv(lightColour, 1, glm::value_ptr(p.lightColour));
  glUniform3fv(ambientSky, 1, glm::value_ptr(p.light.ambientSky));
  glUniform3fv(ambientGround, 1, glm::value_ptr(p.light.ambientGround));
  const glm::vec3 fogRgb = p.sky.enabled ? Rgb(p.sky.horizon) : Rgb(p.sky.clear);
  glUniform3fv(fogColour, 1, glm::value_ptr(fogRgb));
  glUniform2f(fog, p.sky.fogStart, 1.0f / std::max(p.sky.fogEnd - p.sky.fogStart, 0.001f));
}

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
  std::unique_ptr<SceneRenderer> self(new SceneRenderer());
  if (!self->pixelFog_.Build((std::string("#version 330 core\n") + kLitVertex).c_str(), kLitFragment, error)) return nullptr;
  if (!self->vertexFog_.Build((std::string("#version 330 core\n#define FOG_PER_VERTEX\n") + kLitVertex).c_str(),
                              kVertexFogFragment, error)) {
    return nullptr;
  }
  self->skyProgram_ = BuildProgram(kSkyVertex, kSkyFragment, error);
  if (!self->skyProgram_) return nullptr;
  GLuint sky = self->skyProgram_.id();
  self->sInvViewProj_ = glGetUniformLocation(sky, "uInvViewProj");
  self->sTop_ = glGetUniformLocation(sky, "uTop");
  self->sHorizon_ = glGetUniformLocation(sky, "uHorizon");
  self->sBottom_ = glGetUniformLocation(sky, "uBottom");
  self->sRotation_ = glGetUniformLocation(sky, "uRotation");
  self->sSunDir_ = glGetUniformLocation(sky, "uSunDir");
  self->sSunColour_ = glGetUniformLocation(sky, "uSunColour");
  self->sClouds_ = glGetUniformLocation(sky, "uClouds");
  self->skyVao_ = MakeVertexArray();
  self->batchVao_ = MakeVertexArray();
  self->batchVertices_ = MakeBuffer();
  self->batchIndices_ = MakeBuffer();
  glBindVertexArray(self->batchVao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, self->batchVertices_.id());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, self->batchIndices_.id());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, colour)));
  glBindVertexArray(0);
  for (int k = 0; k < kMeshKindCount; ++k) self->AddMesh(MakePrimitive(static_cast<MeshKind>(k)));
  // Round shapes come in coarser cuts for when they are small on screen.
  for (int level = 0; level < kCoarseLevels; ++level) {
    const int segments = kCoarseSegments[level];
    self->coarse_[static_cast<int>(MeshKind::Sphere)][level] = self->AddMesh(MakeSphere(segments, segments / 2 + 1));
    self->coarse_[static_cast<int>(MeshKind::Capsule)][level] = self->AddMesh(MakeCapsule(segments, segments / 4 + 1));
    self->coarse_[static_cast<int>(MeshKind::Cylinder)][level] = self->AddMesh(MakeCylinder(segments));
    self->coarse_[static_cast<int>(MeshKind::Cone)][level] = self->AddMesh(MakeCone(segments));
  }
  return self;
}

SceneRenderer::~SceneRenderer() = default;

MeshId SceneRenderer::AddMesh(const MeshData& mesh) {
  auto kept = std::make_unique<Mesh>();
  // Indices past the vertices would read outside the mesh when it is placed: such triangles go.
  kept->data.vertices = mesh.vertices;
  const auto count = static_cast<std::uint32_t>(mesh.vertices.size());
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    if (mesh.indices[i] < count && mesh.indices[i + 1] < count && mesh.indices[i + 2] < count) {
      kept->data.indices.insert(kept->data.indices.end(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(i),
                                mesh.indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
  }
  if (!mesh.vertices.empty()) {
    glm::vec3 lo = mesh.vertices.front().position, hi = lo;
    for (const MeshVertex& v : mesh.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    kept->centre = (lo + hi) * 0.5f;
    kept->half = (hi - lo) * 0.5f;
  }
  meshes_.push_back(std::move(kept));
  return static_cast<MeshId>(meshes_.size() - 1);
}

namespace {

// Each plane as (normal, offset) with a unit normal, pointing into the view volume.
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m) {
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<glm::vec4, 6> planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (glm::vec4& p : planes) {
    const float len = glm::length(glm::vec3(p));
    if (len > 0) p /= len;
  }
  return planes;
}

bool Finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

// Things this big (half-diagonal, world units) are ground, roads and walls: drawn after what
// stands on them, so that what they hide costs no shading.
constexpr float kLargeRadius = 15.0f;

}  // namespace

void SceneRenderer::Draw(const SceneFrame& frame, int viewportWidth, int viewportHeight) {
  Prepare(frame, viewportWidth, viewportHeight);
  Submit();
}

void SceneRenderer::Prepare(const SceneFrame& frame, int viewportWidth, int viewportHeight) {
  drawCalls_ = 0;
  instances_ = 0;
  triangles_ = 0;
  Prepared& p = prepared_;
  p.width = std::max(viewportWidth, 1);
  p.height = std::max(viewportHeight, 1);
  p.camera = frame.camera;
  p.light = frame.light;
  p.sky = frame.sky;
  p.view = ViewMatrix(frame.camera);
  p.projection = ProjectionMatrix(frame.camera, static_cast<float>(p.width) / static_cast<float>(p.height));
  viewProjection_ = p.projection * p.view;
  const glm::vec3 lightDir = frame.light.direction;
  p.lightDir = glm::length(lightDir) > 1e-6f ? glm::normalize(lightDir) : glm::vec3(0, -1, 0);
  p.lightColour = frame.light.colour * std::max(frame.light.intensity, 0.0f);
  eye_ = frame.camera.position;
  // Pixels per world unit at unit distance, for the cut of round shapes.
  Queue(frame, static_cast<float>(p.height) * 0.5f * p.projection[1][1]);
  vertices_.clear();
  indices_.clear();
  const auto firstLarge = std::find_if(opaque_.begin(), opaque_.end(), [](const Queued& q) { return q.large; });
  p.small = Append({opaque_.begin(), firstLarge});
  p.large = Append({firstLarge, opaque_.end()});
  p.blended = Append(blended_);
  // The items belong to the frame; nothing refers to them past this point.
  opaque_.clear();
  blended_.clear();
}

void SceneRenderer::Submit() {
  const Prepared& p = prepared_;
  const SkySetup& sky = p.sky;
  glViewport(0, 0, p.width, p.height);
  if (sky.enabled) {
    glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1);
  } else {
    glClearColor(sky.clear.r, sky.clear.g, sky.clear.b, 1);
  }
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  Upload();
  glDisable(GL_BLEND);
  vertexFog_.Use(p, viewProjection_);
  DrawRange(p.small);
  pixelFog_.Use(p, viewProjection_);
  DrawRange(p.large);
  if (sky.enabled) {
    // After the opaque shapes, at the far plane: only the pixels nothing covers pay for the sky.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_.id());
    // The sky is at infinity: only the camera's turn matters, not its position.
    glm::mat4 rotationOnly = p.view;
    rotationOnly[3] = glm::vec4(0, 0, 0, 1);
    glm::mat4 inv = glm::inverse(p.projection * rotationOnly);
    glUniformMatrix4fv(sInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sTop_, 1, glm::value_ptr(Rgb(sky.top)));
    glUniform3fv(sHorizon_, 1, glm::value_ptr(Rgb(sky.horizon)));
    glUniform3fv(sBottom_, 1, glm::value_ptr(Rgb(sky.bottom)));
    const float turn = glm::radians(std::isfinite(sky.rotation) ? std::fmod(sky.rotation, 360.0f) : 0.0f);
    glUniform2f(sRotation_, std::cos(turn), std::sin(turn));
    glUniform3fv(sSunDir_, 1, glm::value_ptr(p.lightDir));
    glUniform3fv(sSunColour_, 1, glm::value_ptr(p.lightColour));
    glUniform1f(sClouds_, std::clamp(sky.cloudiness, 0.0f, 1.0f));
    glBindVertexArray(skyVao_.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    pixelFog_.Use(p, viewProjection_);
  }
  if (p.blended.count > 0) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawRange(p.blended);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

MeshId SceneRenderer::Cut(MeshId mesh, const glm::mat4& model, float distance, float focal) const {
  if (mesh >= static_cast<MeshId>(kMeshKindCount) || coarse_[mesh][0] == 0) return mesh;
  // The round primitives have radius 0.5 about their y axis.
  const float radius = 0.5f * std::max(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[2])));
  const float pixels = radius * focal / std::max(distance, 1e-3f);
  for (int level = kCoarseLevels - 1; level >= 0; --level) {
    if (pixels <= kCoarsePixels[level]) return coarse_[mesh][level];
  }
  return mesh;
}

void SceneRenderer::Queue(const SceneFrame& frame, float focal) {
  opaque_.clear();
  blended_.clear();
  const std::array<glm::vec4, 6> planes = FrustumPlanes(viewProjection_);
  const glm::vec3 eye = frame.camera.position;
  for (const DrawItem& item : frame.items) {
    if (item.mesh >= meshes_.size() || !(item.colour.a > 0) || !Finite(item.model)) continue;
    // Only what can reach the screen goes to GL: a software rasteriser transforms and sets up
    // every triangle it is given on the calling thread, seen or not.
    const Mesh& mesh = *meshes_[item.mesh];
    const glm::vec3 centre = glm::vec3(item.model * glm::vec4(mesh.centre, 1.0f));
    const glm::vec3 axes[3] = {glm::vec3(item.model[0]) * mesh.half.x, glm::vec3(item.model[1]) * mesh.half.y,
                               glm::vec3(item.model[2]) * mesh.half.z};
    bool outside = false;
    for (const glm::vec4& p : planes) {
      const glm::vec3 n(p);
      const float reach = std::fabs(glm::dot(n, axes[0])) + std::fabs(glm::dot(n, axes[1])) + std::fabs(glm::dot(n, axes[2]));
      if (glm::dot(n, centre) + p.w < -reach) {
        outside = true;
        break;
      }
    }
    if (outside) continue;
    // Nearest point of the box: a road laid on the ground comes before the ground under it.
    const glm::vec3 d = eye - centre;
    glm::vec3 nearest = centre;
    float radius2 = 0;
    for (const glm::vec3& a : axes) {
      const float len = glm::length(a);
      radius2 += len * len;
      if (len <= 1e-12f) continue;
      const glm::vec3 u = a / len;
      nearest += u * std::clamp(glm::dot(d, u), -len, len);
    }
    Queued q;
    q.item = &item;
    float near = glm::distance(nearest, eye);
    if (!std::isfinite(near)) near = 0;  // a camera gone wrong must not break the sort
    q.mesh = Cut(item.mesh, item.model, near, focal);
    if (item.colour.a < 1) {
      q.distance = glm::distance(centre, eye);
      if (!std::isfinite(q.distance)) q.distance = 0;
      blended_.push_back(q);
      continue;
    }
    q.distance = near;
    q.large = radius2 > kLargeRadius * kLargeRadius;
    opaque_.push_back(q);
  }
  // Opaque: near to far, so that hidden fragments fail the depth test before they are shaded;
  // the ground and walls after what stands on them.
  std::sort(opaque_.begin(), opaque_.end(), [](const Queued& a, const Queued& b) {
    if (a.large != b.large) return b.large;
    return a.distance < b.distance;
  });
  // Blended: far to near, so that overlapping see-through things blend in order.
  std::stable_sort(blended_.begin(), blended_.end(),
                   [](const Queued& a, const Queued& b) { return a.distance > b.distance; });
}

SceneRenderer::Range SceneRenderer::Append(std::span<const Queued> items) {
  Range range{indices_.size(), 0};
  for (const Queued& q : items) {
    const Mesh& mesh = *meshes_[q.mesh];
    const DrawItem& item = *q.item;
    const size_t base = vertices_.size();
    if (mesh.data.indices.empty() || base + mesh.data.vertices.size() > std::numeric_limits<std::uint32_t>::max()) continue;
    const glm::mat4& model = item.model;
    // The cofactor matrix is the inverse transpose times the determinant: normals stay right
    // under non-uniform scale (stretched boxes are common), mirrored ones too.
    const glm::mat3 m(model);
    glm::mat3 normals(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
    normals *= glm::dot(m[0], normals[0]) < 0 ? -1.0f : 1.0f;
    const bool lit = item.shading == Shading::Lit;
    const glm::vec4 colour(item.colour.r, item.colour.g, item.colour.b, item.colour.a);
    for (const MeshVertex& v : mesh.data.vertices) {
      glm::vec3 n(0.0f);
      if (lit) {
        n = normals * v.normal;
        const float len = glm::length(n);
        n = len > 0 ? n / len : glm::vec3(0, 1, 0);
      }
      vertices_.push_back({glm::vec3(model * glm::vec4(v.position, 1.0f)), n, colour});
    }
    // Faces turned away are left out here, where it costs a dot product, rather than by GL.
    // Meshes are wound so that the cross product of a front face points away from the eye.
    const auto offset = static_cast<std::uint32_t>(base);
    const std::vector<std::uint32_t>& ix = mesh.data.indices;
    for (size_t t = 0; t + 2 < ix.size(); t += 3) {
      const glm::vec3& a = vertices_[base + ix[t]].position;
      const glm::vec3& b = vertices_[base + ix[t + 1]].position;
      const glm::vec3& c = vertices_[base + ix[t + 2]].position;
      if (glm::dot(glm::cross(b - a, c - a), eye_ - a) > 0) continue;
      indices_.insert(indices_.end(), {offset + ix[t], offset + ix[t + 1], offset + ix[t + 2]});
      ++triangles_;
    }
    ++instances_;
  }
  range.count = indices_.size() - range.first;
  return range;
}

void SceneRenderer::Upload() {
  glBindVertexArray(batchVao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, batchVertices_.id());
  const size_t vertexBytes = vertices_.size() * sizeof(Vertex);
  if (vertexBytes > vertexCapacity_) {
    vertexCapacity_ = std::max(vertexBytes, vertexCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
  }
  if (vertexBytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices_.data());
  const size_t indexBytes = indices_.size() * sizeof(std::uint32_t);
  if (indexBytes > indexCapacity_) {
    indexCapacity_ = std::max(indexBytes, indexCapacity_ * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity_), nullptr, GL_STREAM_DRAW);
  }
  if (indexBytes > 0) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices_.data());
}

void SceneRenderer::DrawRange(Range range) {
  if (range.count == 0) return;
  glBindVertexArray(batchVao_.id());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(range.first * sizeof(std::uint32_t)));
  ++drawCalls_;
}

}  // namespace hr::render
