#include "engine/render/Fxaa.h"

#include <string>

namespace hr::render {

namespace {

// A triangle over the whole screen, at the depth the marks are tested against.
const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Both passes ask the same question of the four diagonal neighbours, so the blend pass gives the
// same picture whether or not the marks keep it away from the flat pixels.
const char* kEdge = R"(
uniform sampler2D uScene;  // filtered, for the taps along an edge
uniform sampler2D uTexels;  // the same picture texel by texel
in vec2 vUv;
out vec4 fragColour;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
struct Around {
  vec3 m;
  float nw, ne, sw, se, lo, hi;
  bool edge;
};
Around Look() {
  // Unfiltered: a filtered lookup costs four on a software GL. Through a nearest sampler rather
  // than texelFetch: the sampler clamps at the border itself, and that comes out cheaper there
  // than the shader's own clamping.
  Around a;
  a.m = texture(uTexels, vUv).rgb;
  float lm = Luma(a.m);
  a.nw = Luma(textureOffset(uTexels, vUv, ivec2(-1, 1)).rgb);
  a.ne = Luma(textureOffset(uTexels, vUv, ivec2(1, 1)).rgb);
  a.sw = Luma(textureOffset(uTexels, vUv, ivec2(-1, -1)).rgb);
  a.se = Luma(textureOffset(uTexels, vUv, ivec2(1, -1)).rgb);
  a.lo = min(lm, min(min(a.nw, a.ne), min(a.sw, a.se)));
  a.hi = max(lm, max(max(a.nw, a.ne), max(a.sw, a.se)));
  // Little contrast (most of the picture: sky, ground, the sides of shapes): kept as it is.
  a.edge = a.hi - a.lo >= max(0.0312, a.hi * 0.125);
  return a;
}
)";

// Every pixel as it is, and its mark: near for an edge, far for the rest.
const char* kMark = R"(
void main() {
  Around a = Look();
  fragColour = vec4(a.m, 1.0);
  gl_FragDepth = a.edge ? 0.0 : 1.0;
}
)";

// Two or four taps along the edge blend the pixel.
const char* kBlend = R"(
uniform vec2 uTexel;
void main() {
  Around a = Look();
  if (!a.edge) {
    fragColour = vec4(a.m, 1.0);
    return;
  }
  // Along the edge: the luma gradient turned a quarter.
  vec2 dir = vec2((a.nw + a.ne) - (a.sw + a.se), (a.nw + a.sw) - (a.ne + a.se));
  // Short, faint edges are not stretched as far as long, bright ones.
  float reduce = max((a.nw + a.ne + a.sw + a.se) * (0.25 / 8.0), 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 near = 0.5 * (texture(uScene, vUv - dir * (1.0 / 6.0)).rgb + texture(uScene, vUv + dir * (1.0 / 6.0)).rgb);
  vec3 far = near * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
  // The wider blend only where it stays within the neighbourhood: past it the taps crossed
  // another edge.
  float lf = Luma(far);
  fragColour = vec4((lf < a.lo || lf > a.hi) ? near : far, 1.0);
}
)";

std::string Fragment(const char* main) {
  return std::string("#version 330 core\nprecision highp float;\n") + kEdge + main;
}

GlProgram Build(const char* main, std::string& error) {
  GlProgram program = BuildProgram(kVertex, Fragment(main).c_str(), error);
  if (!program) return program;
  glUseProgram(program.id());
  glUniform1i(glGetUniformLocation(program.id(), "uScene"), 0);
  glUniform1i(glGetUniformLocation(program.id(), "uTexels"), 1);
  glUseProgram(0);
  return program;
}

}  // namespace

std::unique_ptr<Fxaa> Fxaa::Create(std::string& error) {
  std::unique_ptr<Fxaa> self(new Fxaa());
  self->mark_ = Build(kMark, error);
  if (!self->mark_) return nullptr;
  self->blend_ = Build(kBlend, error);
  if (!self->blend_) return nullptr;
  self->blendTexel_ = glGetUniformLocation(self->blend_.id(), "uTexel");
  self->vao_ = MakeVertexArray();
  self->texels_ = MakeSampler();
  glSamplerParameteri(self->texels_.id(), GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(self->texels_.id(), GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(self->texels_.id(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(self->texels_.id(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return self;
}

bool Fxaa::Prepare(int width, int height) {
  if (!usable_ || width < 1 || height < 1) return false;
  if (framebuffer_ && width == width_ && height == height_) return true;
  width_ = width;
  height_ = height;
  framebuffer_ = MakeFramebuffer();
  colour_ = MakeTexture();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Linear: the taps along an edge fall between texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLuint rb = 0;
  glGenRenderbuffers(1, &rb);
  depth_ = GlRenderbuffer(rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  // The scene's shadows use the stencil.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_.id(), 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    // Drawn straight to the window without smoothing from now on.
    framebuffer_.Reset();
    colour_.Reset();
    depth_.Reset();
    usable_ = false;
  }
  return complete;
}

void Fxaa::BindTarget() { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id()); }

void Fxaa::Draw() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  // One texture on two units, read through two samplers.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, colour_.id());
  glBindSampler(1, texels_.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colour_.id());
  glBindVertexArray(vao_.id());
  // Every pixel written, so the window's depth needs no clearing first.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_TRUE);
  glUseProgram(mark_.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // The blend writes no depth and never discards, so the depth test comes before its shader
  // and blocks of unmarked pixels are not shaded at all.
  glDepthFunc(GL_GREATER);
  glDepthMask(GL_FALSE);
  glUseProgram(blend_.id());
  glUniform2f(blendTexel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindSampler(1, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace hr::render
