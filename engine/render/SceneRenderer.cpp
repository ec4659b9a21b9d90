#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace hr::render {

namespace {

// Every program's source starts after the version line, which Source() puts in front: the
// bodies keep to what GLSL ES 3.00 also takes, so only that line differs between GL and GLES.
const char* kVersion = "#version 330 core\n";

std::string Source(const char* defines, const char* body) { return std::string(kVersion) + defines + body; }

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

const char* kVertexFogFragment = R"(
precision mediump float;
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

const char* kLitFragment = R"(
precision highp float;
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

// Shadows are laid over the ground as patches round each caster's shadow, so that only the
// pixels near a caster look up the sun's depth map; each darkens what is already drawn by the
// share of the ground's light that comes from the sun.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uCameraPos;
out vec3 vShadow;
out float vDistance;
void main() {
  // The sun's projection is orthographic: its coordinates interpolate exactly across a face.
  vShadow = (uShadowMatrix * vec4(aPos, 1.0)).xyz;
  vDistance = length(aPos - uCameraPos);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kShadowFragment = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vShadow;
in float vDistance;
uniform sampler2DShadow uShadowMap;
uniform vec3 uShade;  // the share of the ground's light taken away in full shadow
uniform vec2 uReach;  // reach, 1 / fade length
out vec4 fragColour;
void main() {
  float dark = (1.0 - texture(uShadowMap, vShadow)) * clamp((uReach.x - vDistance) * uReach.y, 0.0, 1.0);
  fragColour = vec4(vec3(1.0) - uShade * dark, 1.0);
}
)";

// The sun's depth map: where the figures and obstacles are, nothing else.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(
precision mediump float;
void main() {}
)";

const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
uniform vec2 uRotation;  // cos, sin
out vec3 vDir;
out vec2 vTurned;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  // The ray through a screen point is linear across the screen, so the corners' rays interpolate
  // exactly and the pixels need no matrix.
  vec4 farPoint = uInvViewProj * vec4(p, 1.0, 1.0);
  vec4 nearPoint = uInvViewProj * vec4(p, -1.0, 1.0);
  vDir = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  // The turn is linear in the ray, so it interpolates exactly too.
  vTurned = vec2(uRotation.x * vDir.x - uRotation.y * vDir.z, uRotation.y * vDir.x + uRotation.x * vDir.z);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
precision highp float;
in vec3 vDir;
in vec2 vTurned;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform float uClouds;
out vec4 fragColour;
vec2 Mul(vec2 a, vec2 b) { return vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x); }
void main() {
  vec3 dir = normalize(vDir);
  float h = dir.y;
  bool up = h >= 0.0;
  // Under the horizon the far ground has gone into the fog: the fog's colour, turning to the
  // sky's ground colour only well below it.
  // The rise above the horizon goes as h^(9/16), by square roots: within a hundredth of the
  // h^0.55 it was tuned with, and no logarithm and exponential per pixel.
  float r = sqrt(max(h, 0.0));
  float r16 = sqrt(sqrt(sqrt(r)));
  vec3 colour = up ? mix(uHorizon, uTop, r * r16) : mix(uHorizon, uBottom, smoothstep(0.08, 0.6, -h));
  // Soft cloud bands that turn with the sky's rotation, only in the low band where they show.
  if (h > 0.02 && h < 0.45 && uClouds > 0.0) {
    // The azimuth as a unit complex number; its powers give sin(k * azimuth) without atan or sin.
    vec2 z1 = normalize(vTurned);
    vec2 z2 = Mul(z1, z1);
    vec2 z4 = Mul(z2, z2);
    vec2 z5 = Mul(z4, z1);
    vec2 z11 = Mul(Mul(z5, z5), z1);
    vec2 z23 = Mul(Mul(z11, z11), z1);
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
  float s32 = s16 * s16;
  float s64 = s32 * s32;
  float s128 = s64 * s64;
  float s256 = s128 * s128;
  float disc = s256 * s256 * s64 * s16 * s8;
  colour += uSunColour * (disc * 1.5 + s8 * s4 * 0.12);
  fragColour = vec4(colour, 1.0);
}
)";

glm::vec3 Rgb(const Rgba& c) { return {c.r, c.g, c.b}; }

// Coarser cuts of the round shapes, and the largest radius on screen (pixels) each is used up to:
// their outline then stays within about half a pixel of the full shape's.
constexpr int kCoarseSegments[] = {10, 6, 4};

// The sun's depth map: texels on a side, and the texture unit it is read from (the interface
// keeps to unit 0).
constexpr int kShadowSize = 1024;
constexpr int kShadowUnit = 1;
// How much of the sun's light a shadow takes away, how far from the eye shadows reach (world
// units) and over how much of that they fade out.
constexpr float kShadowStrength = 0.7f;
constexpr float kShadowReach = 70.0f;
constexpr float kShadowFade = 15.0f;
// Casters are fitted up to this height above the ground (the finish banner is the tallest
// thing on a course).
constexpr float kCasterHeight = 7.0f;
// How far past a caster's shadow its patch of ground reaches (world units).
constexpr float kPatchMargin = 0.4f;
// A camera that moved further than this (world units) since the last frame has jumped.
constexpr float kMapJump = 3.0f;
constexpr float kCoarsePixels[] = {12.0f, 4.5f, 2.0f};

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
  MeshId mesh = 0;     ///< the item's mesh or a coarser cut of it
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
  if (!self->pixelFog_.Build(Source("", kLitVertex).c_str(), Source("", kLitFragment).c_str(), error)) return nullptr;
  if (!self->vertexFog_.Build(Source("#define FOG_PER_VERTEX\n", kLitVertex).c_str(),
                              Source("", kVertexFogFragment).c_str(), error)) {
    return nullptr;
  }
  if (!self->MakeShadows(error)) return nullptr;
  self->skyProgram_ = BuildProgram(Source("", kSkyVertex).c_str(), Source("", kSkyFragment).c_str(), error);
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
    self->coarse_[static_cast<int>(MeshKind::Facet)][level] =
        self->AddMesh(MakeFacet(std::max(segments * 3 / 5, 3), level == 0 ? 3 : 2));
  }
  {
    // The plane in one cell, for ground pieces: their fog and shadow are worked out per pixel
    // and their light is the same all over, so the subdivision would only add triangles.
    MeshData quad;
    for (float z : {-5.0f, 5.0f})
      for (float x : {-5.0f, 5.0f}) quad.vertices.push_back({{x, 0.0f, z}, {0, 1, 0}});
    quad.indices = {0, 1, 3, 0, 3, 2};
    self->flatPlane_ = self->AddMesh(quad);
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
// Cells per world unit of the grid large shapes' corners are put on: a power of two, so that
// rounding is exact, fine enough not to move anything visibly.
constexpr float kLargeGrid = 1024.0f;

}  // namespace

bool SceneRenderer::MakeShadows(std::string& error) {
  depthProgram_ = BuildProgram(Source("", kDepthVertex).c_str(), Source("", kDepthFragment).c_str(), error);
  if (!depthProgram_) return false;
  depthViewProj_ = glGetUniformLocation(depthProgram_.id(), "uViewProj");
  shadowProgram_ = BuildProgram(Source("", kShadowVertex).c_str(), Source("", kShadowFragment).c_str(), error);
  if (!shadowProgram_) return false;
  const GLuint id = shadowProgram_.id();
  shViewProj_ = glGetUniformLocation(id, "uViewProj");
  shShadowMatrix_ = glGetUniformLocation(id, "uShadowMatrix");
  shCameraPos_ = glGetUniformLocation(id, "uCameraPos");
  shShade_ = glGetUniformLocation(id, "uShade");
  shReach_ = glGetUniformLocation(id, "uReach");
  glUseProgram(id);
  glUniform1i(glGetUniformLocation(id, "uShadowMap"), kShadowUnit);
  glUseProgram(0);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  shadowsAvailable_ = true;
  for (int i = 0; i < 2; ++i) {
    shadowMaps_[i] = MakeTexture();
    shadowFramebuffers_[i] = MakeFramebuffer();
    glBindTexture(GL_TEXTURE_2D, shadowMaps_[i].id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Compared and filtered by the sampler: four taps blended for the price of one lookup.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffers_[i].id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMaps_[i].id(), 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // Without a usable depth target the game still draws, only without shadows.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) shadowsAvailable_ = false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  return true;
}

bool SceneRenderer::FitShadow(const glm::mat4& inverseViewProjection) {
  Prepared& p = prepared_;
  // A sun at or under the horizon lights nothing on the ground and casts nothing.
  if (!shadowsAvailable_ || !(p.lightDir.y < -0.05f) || !(p.lightColour.r + p.lightColour.g + p.lightColour.b > 0)) {
    return false;
  }
  // The ground in view up to the shadows' reach: where the rays through the screen's corners
  // meet it, or the reach's end along rays that miss it.
  const glm::vec3 eye = p.camera.position;
  std::array<glm::vec3, 8> points{};
  int n = 0;
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f}) {
      const glm::vec4 farPoint = inverseViewProjection * glm::vec4(x, y, 1.0f, 1.0f);
      if (!(std::fabs(farPoint.w) > 1e-9f)) return false;
      glm::vec3 ray = glm::vec3(farPoint) / farPoint.w - eye;
      const float len = glm::length(ray);
      if (!(len > 1e-6f) || !std::isfinite(len)) return false;
      ray /= len;
      float t = kShadowReach;
      if (ray.y < -1e-4f) t = std::min(t, eye.y / -ray.y);
      const glm::vec3 hit = eye + ray * std::max(t, 0.0f);
      points[static_cast<size_t>(n++)] = {hit.x, 0.0f, hit.z};
      points[static_cast<size_t>(n++)] = {hit.x, kCasterHeight, hit.z};
    }
  const glm::vec3 up = std::fabs(p.lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::vec3 centre(0.0f);
  for (const glm::vec3& q : points) centre += q * 0.125f;
  const glm::mat4 view = glm::lookAtLH(centre - p.lightDir * 200.0f, centre, up);
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const glm::vec3& q : points) {
    const glm::vec3 v(view * glm::vec4(q, 1.0f));
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  // Sizes in steps of 4 units and corners on whole texels: as the camera moves, the texels stay
  // where they are on the ground and shadow edges do not crawl.
  const float sizeX = std::ceil((hi.x - lo.x) / 4.0f + 1e-3f) * 4.0f;
  const float sizeY = std::ceil((hi.y - lo.y) / 4.0f + 1e-3f) * 4.0f;
  const float texelX = sizeX / static_cast<float>(kShadowSize - 2);
  const float texelY = sizeY / static_cast<float>(kShadowSize - 2);
  const float left = std::floor(lo.x / texelX) * texelX;
  const float bottom = std::floor(lo.y / texelY) * texelY;
  // Deep enough towards the sun for anything taller than the fitted height.
  const glm::mat4 projection = glm::orthoLH_NO(left, left + sizeX, bottom, bottom + sizeY, 1.0f, hi.z + 10.0f);
  p.lightViewProjection = projection * view;
  // From clip space to the map: texture coordinates inside the one-texel border (kept clear,
  // so that lookups past the edge read as lit) and depth in [0, 1], a little towards the sun.
  const float inner = static_cast<float>(kShadowSize - 2) / static_cast<float>(kShadowSize);
  const float border = 1.0f / static_cast<float>(kShadowSize);
  glm::mat4 toMap(1.0f);
  toMap[0][0] = 0.5f * inner;
  toMap[1][1] = 0.5f * inner;
  toMap[2][2] = 0.5f;
  toMap[3] = glm::vec4(0.5f * inner + border, 0.5f * inner + border, 0.5f - 0.0005f, 1.0f);
  p.shadowMatrix = toMap * p.lightViewProjection;
  return Finite(p.shadowMatrix);
}

void SceneRenderer::Draw(const SceneFrame& frame, int viewportWidth, int viewportHeight) {
  Prepare(frame, viewportWidth, viewportHeight);
  Submit();
}

void SceneRenderer::Prepare(const SceneFrame& frame, int viewportWidth, int viewportHeight) {
  drawCalls_ = 0;
  instances_ = 0;
  triangles_ = 0;
  shadowTriangles_ = 0;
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
  p.shadows = FitShadow(glm::inverse(viewProjection_));
  // Pixels per world unit at unit distance, for the cut of round shapes.
  Queue(frame, static_cast<float>(p.height) * 0.5f * p.projection[1][1]);
  vertices_.clear();
  indices_.clear();
  casterIndices_.clear();
  casterRects_.clear();
  casterGroups_.clear();
  const auto firstLarge = std::find_if(opaque_.begin(), opaque_.end(), [](const Queued& q) { return q.large; });
  // Pointer and count: the browser toolchain's span takes no iterator pair.
  const std::size_t small = static_cast<std::size_t>(firstLarge - opaque_.begin());
  p.small = Append({opaque_.data(), small}, p.shadows);
  FitFogFree();
  farIndices_.clear();
  p.large = Append({opaque_.data() + small, opaque_.size() - small}, false);
  // What of the large shapes lies beyond the fog's start, drawn right after what lies before it.
  p.largeFar = {indices_.size(), farIndices_.size()};
  indices_.insert(indices_.end(), farIndices_.begin(), farIndices_.end());
  fogFree_.reset();
  p.blended = Append(blended_, false);
  // The casters' faces towards the sun, from the vertices already placed for the view.
  p.shadow = {indices_.size(), casterIndices_.size()};
  indices_.insert(indices_.end(), casterIndices_.begin(), casterIndices_.end());
  shadowTriangles_ = static_cast<long long>(casterIndices_.size() / 3);
  // No caster, no map to make or read.
  if (p.shadow.count == 0) p.shadows = false;
  p.patches = {indices_.size(), 0};
  if (p.shadows) AppendPatches();
  AppendCovers(frame.covered);
  // The items belong to the frame; nothing refers to them past this point.
  opaque_.clear();
  blended_.clear();
}

void SceneRenderer::Submit(bool freshShadows) {
  const Prepared& p = prepared_;
  const SkySetup& sky = p.sky;
  Upload();
  // This frame's map is drawn now and read by the next frame: reading a map still being drawn
  // would make the rasteriser finish it before the frame could even be set up. A picture taken
  // on its own has no last frame, so it waits for its own map instead.
  if (p.shadows) DrawShadowMap(shadowFramebuffers_[nextMap_]);
  const bool readOwnMap = freshShadows && p.shadows;
  if (readOwnMap) KeepMap();
  glViewport(0, 0, p.width, p.height);
  if (sky.enabled) {
    glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1);
  } else {
    glClearColor(sky.clear.r, sky.clear.g, sky.clear.b, 1);
  }
  glDepthMask(GL_TRUE);
  glStencilMask(0xff);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // First, so that no shape, patch or sky pixel under the interface's opaque boxes is shaded.
  if (p.covers.count > 0) DrawCovers();
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  vertexFog_.Use(p, viewProjection_);
  DrawRange(p.small);
  // Before the fog starts the cheap program is exact: its fog, worked out per corner, is none.
  DrawRange(p.large);
  pixelFog_.Use(p, viewProjection_);
  DrawRange(p.largeFar);
  // The last frame's map is read only if it was made from about the same place under the same
  // sun: after a jump (a new scene, a cut) it shows what was there, so that frame goes without.
  const bool mapFits = lastMapValid_ && glm::distance(lastEye_, p.camera.position) < kMapJump &&
                       glm::dot(lastLightDir_, p.lightDir) > 0.999f;
  if (p.patches.count > 0 && mapFits) DrawShadowPatches();
  if (!readOwnMap) KeepMap();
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

void SceneRenderer::KeepMap() {
  const Prepared& p = prepared_;
  lastMapValid_ = p.shadows;
  lastEye_ = p.camera.position;
  lastLightDir_ = p.lightDir;
  if (p.shadows) {
    lastShadowMatrix_ = p.shadowMatrix;
    nextMap_ = 1 - nextMap_;
  }
}

void SceneRenderer::DrawShadowMap(const GlFramebuffer& target) {
  // Not bound for reading while it is drawn into.
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, target.id());
  glViewport(0, 0, kShadowSize, kShadowSize);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // The outermost texels stay clear: lookups that fall off the map clamp to them and read lit.
  glViewport(1, 1, kShadowSize - 2, kShadowSize - 2);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Faces were chosen on the CPU.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(depthProgram_.id());
  glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(prepared_.lightViewProjection));
  DrawRange(prepared_.shadow);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void SceneRenderer::DrawShadowPatches() {
  const Prepared& p = prepared_;
  glActiveTexture(GL_TEXTURE0 + kShadowUnit);
  glBindTexture(GL_TEXTURE_2D, shadowMaps_[1 - nextMap_].id());
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(shadowProgram_.id());
  glUniformMatrix4fv(shViewProj_, 1, GL_FALSE, glm::value_ptr(viewProjection_));
  glUniformMatrix4fv(shShadowMatrix_, 1, GL_FALSE, glm::value_ptr(lastShadowMatrix_));
  glUniform3fv(shCameraPos_, 1, glm::value_ptr(p.camera.position));
  // The ground faces up: the sun's share of its light, as the lit shader works it out.
  const float facing = -p.lightDir.y;
  const glm::vec3 direct = p.lightColour * (std::max(facing, 0.0f) + std::max(facing * 0.5f + 0.5f, 0.0f) * 0.15f);
  const glm::vec3 total = glm::max(direct + p.light.ambientSky, glm::vec3(1e-4f));
  glUniform3fv(shShade_, 1, glm::value_ptr(glm::clamp(direct / total, 0.0f, 1.0f) * kShadowStrength));
  glUniform2f(shReach_, kShadowReach, 1.0f / kShadowFade);
  // Over the ground already drawn, each pixel darkened once however many patches cover it.
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_EQUAL, 0, 0xff);
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
  glEnable(GL_BLEND);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  DrawRange(p.patches);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::AppendCovers(const std::vector<glm::vec4>& covered) {
  const size_t first = indices_.size();
  const float w = static_cast<float>(prepared_.width), h = static_cast<float>(prepared_.height);
  for (const glm::vec4& r : covered) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (const glm::vec2 c : {glm::vec2(r.x, r.y), glm::vec2(r.z, r.y), glm::vec2(r.x, r.w), glm::vec2(r.z, r.w)})
      vertices_.push_back({{c.x / w * 2.0f - 1.0f, 1.0f - c.y / h * 2.0f, -1.0f}, glm::vec3(0.0f), glm::vec4(1.0f)});
    indices_.insert(indices_.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
  }
  prepared_.covers = {first, indices_.size() - first};
}

void SceneRenderer::DrawCovers() {
  glDisable(GL_CULL_FACE);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glUseProgram(depthProgram_.id());
  // The corners are in clip space already.
  const glm::mat4 identity(1.0f);
  glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(identity));
  DrawRange(prepared_.covers);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void SceneRenderer::AppendPatches() {
  // One patch of ground per caster, round where its shadow can fall; shadows fall on the ground
  // plane (every course is flat at height 0).
  const size_t first = indices_.size();
  for (const glm::vec4& r : casterRects_) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (const glm::vec2 c : {glm::vec2(r.x, r.y), glm::vec2(r.z, r.y), glm::vec2(r.x, r.w), glm::vec2(r.z, r.w)})
      vertices_.push_back({{c.x, 0.0f, c.y}, glm::vec3(0.0f), glm::vec4(1.0f)});
    indices_.insert(indices_.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
  }
  prepared_.patches = {first, indices_.size() - first};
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
      const float reach =
          std::fabs(glm::dot(n, axes[0])) + std::fabs(glm::dot(n, axes[1])) + std::fabs(glm::dot(n, axes[2]));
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
    if (q.large && item.mesh == static_cast<MeshId>(MeshKind::Plane)) q.mesh = flatPlane_;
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

SceneRenderer::Range SceneRenderer::Append(std::span<const Queued> items, bool casters) {
  Range range{indices_.size(), 0};
  for (const Queued& q : items) {
    const Mesh& mesh = *meshes_[q.mesh];
    const DrawItem& item = *q.item;
    const size_t base = vertices_.size();
    if (mesh.data.indices.empty() || base + mesh.data.vertices.size() > std::numeric_limits<std::uint32_t>::max())
      continue;
    const glm::mat4& model = item.model;
    // The cofactor matrix is the inverse transpose times the determinant: normals stay right
    // under non-uniform scale (stretched boxes are common), mirrored ones too.
    const glm::mat3 m(model);
    glm::mat3 normals(glm::cross(m[1], m[2]), glm::cross(m[2], m[0]), glm::cross(m[0], m[1]));
    normals *= glm::dot(m[0], normals[0]) < 0 ? -1.0f : 1.0f;
    const bool lit = item.shading == Shading::Lit;
    // Lit shapes near enough for their shadow to be seen cast one; markers and glows do not.
    const bool casts = casters && lit && q.distance < kShadowReach;
    const glm::vec3 lightDir = prepared_.lightDir;
    const glm::vec4 colour(item.colour.r, item.colour.g, item.colour.b, item.colour.a);
    if (casts) {
      // The box round the shape and its shadow on the ground: each corner of the shape's box
      // and where the sun's ray through it meets the ground.
      glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner(k & 1 ? mesh.half.x : -mesh.half.x, k & 2 ? mesh.half.y : -mesh.half.y,
                               k & 4 ? mesh.half.z : -mesh.half.z);
        const glm::vec3 at(model * glm::vec4(mesh.centre + corner, 1.0f));
        const glm::vec3 down = at + lightDir * (std::max(at.y, 0.0f) / -lightDir.y);
        lo = glm::min(lo, glm::min(glm::vec2(at.x, at.z), glm::vec2(down.x, down.z)));
        hi = glm::max(hi, glm::max(glm::vec2(at.x, at.z), glm::vec2(down.x, down.z)));
      }
      // A little wider: the map read is the last frame's, and moving casters were elsewhere.
      const glm::vec4 rect(lo - kPatchMargin, hi + kPatchMargin);
      // The pieces of a figure share one patch: a patch each would shade the same ground
      // over and over.
      const auto [group, fresh] = item.group != 0 ? casterGroups_.try_emplace(item.group, casterRects_.size())
                                                  : std::make_pair(casterGroups_.end(), true);
      if (fresh) {
        casterRects_.push_back(rect);
      } else {
        glm::vec4& r = casterRects_[group->second];
        r = glm::vec4(glm::min(glm::vec2(r.x, r.y), glm::vec2(rect.x, rect.y)),
                      glm::max(glm::vec2(r.z, r.w), glm::vec2(rect.z, rect.w)));
      }
    }
    for (const MeshVertex& v : mesh.data.vertices) {
      glm::vec3 n(0.0f);
      if (lit) {
        n = normals * v.normal;
        const float len = glm::length(n);
        n = len > 0 ? n / len : glm::vec3(0, 1, 0);
      }
      glm::vec3 at(model * glm::vec4(v.position, 1.0f));
      // Ground pieces laid edge to edge come from different matrices, so their shared corners
      // differ in the last bits and the rasteriser leaves dots of whatever is behind along the
      // seam. On a fine grid the corners are the same numbers and the edge is watertight.
      if (q.large) at = glm::round(at * kLargeGrid) / kLargeGrid;
      vertices_.push_back({at, n, colour});
    }
    // Faces turned away are left out here, where it costs a dot product, rather than by GL.
    // Meshes are wound so that the cross product of a front face points away from the eye.
    const auto offset = static_cast<std::uint32_t>(base);
    const std::vector<std::uint32_t>& ix = mesh.data.indices;
    for (size_t t = 0; t + 2 < ix.size(); t += 3) {
      const glm::vec3& a = vertices_[base + ix[t]].position;
      const glm::vec3& b = vertices_[base + ix[t + 1]].position;
      const glm::vec3& c = vertices_[base + ix[t + 2]].position;
      const glm::vec3 inward = glm::cross(b - a, c - a);
      // For a closed shape, the faces towards the sun cover its whole shadow.
      if (casts && glm::dot(inward, lightDir) > 0) {
        casterIndices_.insert(casterIndices_.end(), {offset + ix[t], offset + ix[t + 1], offset + ix[t + 2]});
      }
      if (glm::dot(inward, eye_ - a) > 0) continue;
      if (q.large) {
        AppendLarge(offset + ix[t], offset + ix[t + 1], offset + ix[t + 2]);
        continue;
      }
      indices_.insert(indices_.end(), {offset + ix[t], offset + ix[t + 1], offset + ix[t + 2]});
      ++triangles_;
    }
    ++instances_;
  }
  range.count = indices_.size() - range.first;
  return range;
}

void SceneRenderer::FitFogFree() {
  fogFree_.reset();
  const float start = prepared_.sky.fogStart * 0.999f;
  if (!(start > 1.0f) || !std::isfinite(start)) return;
  // A box round the eye whose corners are all nearer than the fog's start: tall enough for the
  // ground under the eye and what stands on it, and as wide as that leaves room for.
  const glm::vec3 eye = prepared_.camera.position;
  const float up = std::clamp(std::fabs(eye.y) + 1.0f, 1.0f, start * 0.6f);
  const float across = std::sqrt((start * start - up * up) * 0.5f);
  if (!std::isfinite(eye.x + eye.y + eye.z)) return;
  fogFree_ = SplitBox{eye - glm::vec3(across, up, across), eye + glm::vec3(across, up, across)};
}

void SceneRenderer::AppendLarge(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (!fogFree_) {
    farIndices_.insert(farIndices_.end(), {a, b, c});
    ++triangles_;
    return;
  }
  const SplitBox& box = *fogFree_;
  const std::array<SplitCorner, 3> corners = {
      SplitCorner{vertices_[a].position, vertices_[a].normal, vertices_[a].colour},
      SplitCorner{vertices_[b].position, vertices_[b].normal, vertices_[b].colour},
      SplitCorner{vertices_[c].position, vertices_[c].normal, vertices_[c].colour}};
  if (!CrossesBox(box, corners[0].position, corners[1].position, corners[2].position)) {
    const bool inside = InsideBox(box, (corners[0].position + corners[1].position + corners[2].position) / 3.0f);
    std::vector<std::uint32_t>& out = inside ? indices_ : farIndices_;
    out.insert(out.end(), {a, b, c});
    ++triangles_;
    return;
  }
  SplitByBox(corners, box, [this](std::span<const SplitCorner> piece, bool inside) {
    if (vertices_.size() + piece.size() > std::numeric_limits<std::uint32_t>::max()) return;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    for (const SplitCorner& k : piece) vertices_.push_back({k.position, k.normal, k.colour});
    std::vector<std::uint32_t>& out = inside ? indices_ : farIndices_;
    for (std::uint32_t k = 1; k + 1 < piece.size(); ++k) {
      out.insert(out.end(), {base, base + k, base + k + 1});
      ++triangles_;
    }
  });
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
