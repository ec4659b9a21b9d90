#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace hr::render {

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColour;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColour;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPos, 1.0);
  mat3 m = mat3(model);
  // Inverse transpose keeps normals right under non-uniform scale (stretched boxes are common).
  vNormal = transpose(inverse(m)) * aNormal;
  vWorld = world.xyz;
  vColour = iColour;
  gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColour;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColour;
uniform vec2 uFogRange;
uniform int uUnlit;
out vec4 fragColour;
void main() {
  vec3 colour = vColour.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // A touch of wrap light keeps the shadowed side of figures from going flat.
    float wrap = max(dot(n, -uLightDir) * 0.5 + 0.5, 0.0) * 0.15;
    colour *= ambient + uLightColour * (diffuse + wrap);
  }
  float dist = length(vWorld - uCameraPos);
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  colour = mix(colour, uFogColour, fog * fog);
  fragColour = vec4(colour, vColour.a);
}
)";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uRotation;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform float uClouds;
out vec4 fragColour;
void main() {
  vec4 farPoint = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec4 nearPoint = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float c = cos(uRotation), s = sin(uRotation);
  vec3 sky = vec3(c * dir.x - s * dir.z, dir.y, s * dir.x + c * dir.z);
  vec3 colour;
  if (dir.y >= 0.0) {
    colour = mix(uHorizon, uTop, pow(dir.y, 0.55));
  } else {
    colour = mix(uHorizon, uBottom, pow(-dir.y, 0.4));
  }
  // Soft cloud bands that turn with the sky's rotation.
  float az = atan(sky.z, sky.x);
  float h = dir.y;
  float band = sin(az * 5.0 + 1.3) * 0.5 + sin(az * 11.0 - 0.4) * 0.3 + sin(az * 23.0) * 0.2;
  float cloud = smoothstep(0.25, 0.9, band) * smoothstep(0.02, 0.12, h) * (1.0 - smoothstep(0.18, 0.45, h));
  colour = mix(colour, vec3(1.0), cloud * uClouds * 0.7);
  float sun = max(dot(dir, -uSunDir), 0.0);
  colour += uSunColour * (pow(sun, 600.0) * 1.5 + pow(sun, 12.0) * 0.12);
  fragColour = vec4(colour, 1.0);
}
)";

glm::vec3 Rgb(const Rgba& c) { return {c.r, c.g, c.b}; }

}  // namespace

struct SceneRenderer::GpuMesh {
  GlVertexArray vao;
  GlBuffer vertices;
  GlBuffer indices;
  GLsizei indexCount = 0;
};

struct SceneRenderer::Instance {
  glm::mat4 model;
  glm::vec4 colour;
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

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
  std::unique_ptr<SceneRenderer> self(new SceneRenderer());
  self->litProgram_ = BuildProgram(kLitVertex, kLitFragment, error);
  if (!self->litProgram_) return nullptr;
  self->skyProgram_ = BuildProgram(kSkyVertex, kSkyFragment, error);
  if (!self->skyProgram_) return nullptr;
  GLuint lit = self->litProgram_.id();
  self->uViewProj_ = glGetUniformLocation(lit, "uViewProj");
  self->uCameraPos_ = glGetUniformLocation(lit, "uCameraPos");
  self->uLightDir_ = glGetUniformLocation(lit, "uLightDir");
  self->uLightColour_ = glGetUniformLocation(lit, "uLightColour");
  self->uAmbientSky_ = glGetUniformLocation(lit, "uAmbientSky");
  self->uAmbientGround_ = glGetUniformLocation(lit, "uAmbientGround");
  self->uFogColour_ = glGetUniformLocation(lit, "uFogColour");
  self->uFogRange_ = glGetUniformLocation(lit, "uFogRange");
  self->uUnlit_ = glGetUniformLocation(lit, "uUnlit");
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
  self->instanceBuffer_ = MakeBuffer();
  for (int k = 0; k < kMeshKindCount; ++k) self->AddMesh(MakePrimitive(static_cast<MeshKind>(k)));
  return self;
}

SceneRenderer::~SceneRenderer() = default;

MeshId SceneRenderer::AddMesh(const MeshData& mesh) {
  auto gpu = std::make_unique<GpuMesh>();
  gpu->vao = MakeVertexArray();
  gpu->vertices = MakeBuffer();
  gpu->indices = MakeBuffer();
  gpu->indexCount = static_cast<GLsizei>(mesh.indices.size());
  glBindVertexArray(gpu->vao.id());
  glBindBuffer(GL_ARRAY_BUFFER, gpu->vertices.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu->indices.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  for (GLuint a = 2; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  meshes_.push_back(std::move(gpu));
  return static_cast<MeshId>(meshes_.size() - 1);
}

void SceneRenderer::Draw(const SceneFrame& frame, int viewportWidth, int viewportHeight) {
  drawCalls_ = 0;
  const int w = std::max(viewportWidth, 1);
  const int h = std::max(viewportHeight, 1);
  glViewport(0, 0, w, h);
  const SkySetup& sky = frame.sky;
  if (sky.enabled) {
    glClearColor(sky.horizon.r, sky.horizon.g, sky.horizon.b, 1);
  } else {
    glClearColor(sky.clear.r, sky.clear.g, sky.clear.b, 1);
  }
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  glm::mat4 view = ViewMatrix(frame.camera);
  glm::mat4 projection = ProjectionMatrix(frame.camera, static_cast<float>(w) / static_cast<float>(h));
  viewProjection_ = projection * view;
  glm::vec3 lightDir = frame.light.direction;
  lightDir = glm::length(lightDir) > 1e-6f ? glm::normalize(lightDir) : glm::vec3(0, -1, 0);
  glm::vec3 lightColour = frame.light.colour * std::max(frame.light.intensity, 0.0f);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glUseProgram(litProgram_.id());
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(viewProjection_));
  glUniform3fv(uCameraPos_, 1, glm::value_ptr(frame.camera.position));
  glUniform3fv(uLightDir_, 1, glm::value_ptr(lightDir));
  glUniform3fv(uLightColour_, 1, glm::value_ptr(lightColour));
  glUniform3fv(uAmbientSky_, 1, glm::value_ptr(frame.light.ambientSky));
  glUniform3fv(uAmbientGround_, 1, glm::value_ptr(frame.light.ambientGround));
  glm::vec3 fog = sky.enabled ? Rgb(sky.horizon) : Rgb(sky.clear);
  glUniform3fv(uFogColour_, 1, glm::value_ptr(fog));
  glUniform2f(uFogRange_, sky.fogStart, sky.fogEnd);

  opaque_.clear();
  blended_.clear();
  for (const DrawItem& item : frame.items) {
    if (item.mesh >= meshes_.size() || item.colour.a <= 0) continue;
    (item.colour.a < 1 ? blended_ : opaque_).push_back(item);
  }
  glDisable(GL_BLEND);
  DrawGroups(opaque_, false);
  if (sky.enabled) {
    // After the opaque shapes, at the far plane: only the pixels nothing covers pay for the sky.
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_.id());
    // The sky is at infinity: only the camera's turn matters, not its position.
    glm::mat4 rotationOnly = view;
    rotationOnly[3] = glm::vec4(0, 0, 0, 1);
    glm::mat4 inv = glm::inverse(projection * rotationOnly);
    glUniformMatrix4fv(sInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3fv(sTop_, 1, glm::value_ptr(Rgb(sky.top)));
    glUniform3fv(sHorizon_, 1, glm::value_ptr(Rgb(sky.horizon)));
    glUniform3fv(sBottom_, 1, glm::value_ptr(Rgb(sky.bottom)));
    glUniform1f(sRotation_, glm::radians(sky.rotation));
    glUniform3fv(sSunDir_, 1, glm::value_ptr(lightDir));
    glUniform3fv(sSunColour_, 1, glm::value_ptr(lightColour));
    glUniform1f(sClouds_, std::clamp(sky.cloudiness, 0.0f, 1.0f));
    glBindVertexArray(skyVao_.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glUseProgram(litProgram_.id());
  }
  if (!blended_.empty()) {
    // Far to near, so that overlapping see-through things blend in order.
    glm::vec3 eye = frame.camera.position;
    std::stable_sort(blended_.begin(), blended_.end(), [&](const DrawItem& a, const DrawItem& b) {
      return glm::distance(glm::vec3(a.model[3]), eye) > glm::distance(glm::vec3(b.model[3]), eye);
    });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawGroups(blended_, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void SceneRenderer::DrawGroups(std::vector<DrawItem>& items, bool blended) {
  if (items.empty()) return;
  if (!blended) {
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.mesh != b.mesh) return a.mesh < b.mesh;
      return a.shading < b.shading;
    });
  }
  staging_.clear();
  staging_.reserve(items.size());
  for (const DrawItem& item : items) {
    staging_.push_back({item.model, glm::vec4(item.colour.r, item.colour.g, item.colour.b, item.colour.a)});
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
  const size_t bytes = staging_.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());

  size_t start = 0;
  while (start < items.size()) {
    size_t end = start + 1;
    while (end < items.size() && items[end].mesh == items[start].mesh &&
           items[end].shading == items[start].shading) {
      ++end;
    }
    const GpuMesh& mesh = *meshes_[items[start].mesh];
    glBindVertexArray(mesh.vao.id());
    // GL 3.3 has no base instance: point the per-instance attributes at this run instead.
    const size_t offset = start * sizeof(Instance);
    for (GLuint col = 0; col < 4; ++col) {
      glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(offset + col * sizeof(glm::vec4)));
    }
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offset + offsetof(Instance, colour)));
    glUniform1i(uUnlit_, items[start].shading == Shading::Unlit ? 1 : 0);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(end - start));
    ++drawCalls_;
    start = end;
  }
}

}  // namespace hr::render
