#include "engine/render/Fxaa.h"

namespace hr::render {

namespace {

const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// The four diagonal neighbours give the edge's direction; two or four taps along it blend the
// pixel. Where the neighbourhood has little contrast (most of the picture: sky, ground, the sides
// of shapes) the pixel is kept after five lookups, so the pass costs little on a software GL.
const char* kFragment = R"(#version 330 core
precision highp float;
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColour;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
  // The neighbourhood by plain fetches: a filtered lookup costs four on a software GL.
  ivec2 at = ivec2(gl_FragCoord.xy);
  ivec2 top = textureSize(uScene, 0) - 1;
  vec3 m = texelFetch(uScene, at, 0).rgb;
  float lm = Luma(m);
  float nw = Luma(texelFetch(uScene, clamp(at + ivec2(-1, 1), ivec2(0), top), 0).rgb);
  float ne = Luma(texelFetch(uScene, clamp(at + ivec2(1, 1), ivec2(0), top), 0).rgb);
  float sw = Luma(texelFetch(uScene, clamp(at + ivec2(-1, -1), ivec2(0), top), 0).rgb);
  float se = Luma(texelFetch(uScene, clamp(at + ivec2(1, -1), ivec2(0), top), 0).rgb);
  float lo = min(lm, min(min(nw, ne), min(sw, se)));
  float hi = max(lm, max(max(nw, ne), max(sw, se)));
  if (hi - lo < max(0.0312, hi * 0.125)) {
    fragColour = vec4(m, 1.0);
    return;
  }
  // Along the edge: the luma gradient turned a quarter.
  vec2 dir = vec2((nw + ne) - (sw + se), (nw + sw) - (ne + se));
  // Short, faint edges are not stretched as far as long, bright ones.
  float reduce = max((nw + ne + sw + se) * (0.25 / 8.0), 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 near = 0.5 * (texture(uScene, vUv - dir * (1.0 / 6.0)).rgb + texture(uScene, vUv + dir * (1.0 / 6.0)).rgb);
  vec3 far = near * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
  // The wider blend only where it stays within the neighbourhood: past it the taps crossed
  // another edge.
  float lf = Luma(far);
  fragColour = vec4((lf < lo || lf > hi) ? near : far, 1.0);
}
)";

}  // namespace

std::unique_ptr<Fxaa> Fxaa::Create(std::string& error) {
  std::unique_ptr<Fxaa> self(new Fxaa());
  self->program_ = BuildProgram(kVertex, kFragment, error);
  if (!self->program_) return nullptr;
  const GLuint id = self->program_.id();
  self->texel_ = glGetUniformLocation(id, "uTexel");
  glUseProgram(id);
  glUniform1i(glGetUniformLocation(id, "uScene"), 0);
  glUseProgram(0);
  self->vao_ = MakeVertexArray();
  return self;
}

bool Fxaa::MakeTarget(Target& t) {
  t.framebuffer = MakeFramebuffer();
  t.colour = MakeTexture();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t.colour.id());
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Linear: the taps along an edge fall between texels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLuint rb = 0;
  glGenRenderbuffers(1, &rb);
  t.depth = GlRenderbuffer(rb);
  glBindRenderbuffer(GL_RENDERBUFFER, rb);
  // The scene's shadows use the stencil.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer.id());
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour.id(), 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

bool Fxaa::Prepare(int width, int height) {
  if (!usable_ || width < 1 || height < 1) return false;
  if (targets_[0].framebuffer && width == width_ && height == height_) return true;
  width_ = width;
  height_ = height;
  hasLast_ = false;
  for (Target& t : targets_) {
    if (!MakeTarget(t)) {
      // Drawn straight to the window without smoothing from now on.
      for (Target& gone : targets_) gone = Target{};
      usable_ = false;
      return false;
    }
  }
  return true;
}

void Fxaa::BindTarget() { glBindFramebuffer(GL_FRAMEBUFFER, targets_[current_].framebuffer.id()); }

void Fxaa::Advance() {
  current_ = 1 - current_;
  hasLast_ = true;
}

void Fxaa::Draw(bool last) {
  const Target& source = targets_[last ? 1 - current_ : current_];
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(program_.id());
  glUniform2f(texel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source.colour.id());
  glBindVertexArray(vao_.id());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDepthMask(GL_TRUE);
}

}  // namespace hr::render
