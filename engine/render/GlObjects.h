// RAII owners for the GL names the renderer creates. Each needs a current context when it is
// created and destroyed; the Window outlives everything that draws into it.
#pragma once

#include "engine/render/Gl.h"

#include <string>
#include <utility>

namespace hr::render {

template <void (*Delete)(GLuint)>
class GlName {
 public:
  GlName() = default;
  explicit GlName(GLuint id) : id_(id) {}
  ~GlName() { Reset(); }
  GlName(const GlName&) = delete;
  GlName& operator=(const GlName&) = delete;
  GlName(GlName&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  GlName& operator=(GlName&& o) noexcept {
    if (this != &o) {
      Reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset() {
    if (id_ != 0) Delete(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

namespace gl_detail {
inline void DeleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
inline void DeleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
inline void DeleteTexture(GLuint id) { glDeleteTextures(1, &id); }
inline void DeleteProgram(GLuint id) { glDeleteProgram(id); }
inline void DeleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
inline void DeleteRenderbuffer(GLuint id) { glDeleteRenderbuffers(1, &id); }
inline void DeleteSampler(GLuint id) { glDeleteSamplers(1, &id); }
}  // namespace gl_detail

using GlBuffer = GlName<gl_detail::DeleteBuffer>;
using GlVertexArray = GlName<gl_detail::DeleteVertexArray>;
using GlTexture = GlName<gl_detail::DeleteTexture>;
using GlProgram = GlName<gl_detail::DeleteProgram>;
using GlFramebuffer = GlName<gl_detail::DeleteFramebuffer>;
using GlRenderbuffer = GlName<gl_detail::DeleteRenderbuffer>;
using GlSampler = GlName<gl_detail::DeleteSampler>;

GlBuffer MakeBuffer();
GlVertexArray MakeVertexArray();
GlTexture MakeTexture();
GlFramebuffer MakeFramebuffer();
GlSampler MakeSampler();

/// Compiles and links a vertex + fragment program; on failure returns an empty program and puts
/// the compiler's log in `error`.
GlProgram BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace hr::render
