/*
 * Creates GL names and hands each back inside the RAII owner that will delete it. A program takes
 * the longer path: each stage goes through Compile, then both are linked, and a failure on the way
 * deletes what was made so far and leaves the driver's log in the caller's string.
 */
#include "engine/render/GlObjects.h"

#include <vector>

#include "engine/render/ShaderSource.h"

namespace hr::render {

GlBuffer MakeBuffer() {
  GLuint id = 0;
  glGenBuffers(1, &id);
  return GlBuffer(id);
}

GlVertexArray MakeVertexArray() {
  GLuint id = 0;
  glGenVertexArrays(1, &id);
  return GlVertexArray(id);
}

GlTexture MakeTexture() {
  GLuint id = 0;
  glGenTextures(1, &id);
  return GlTexture(id);
}

GlFramebuffer MakeFramebuffer() {
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  return GlFramebuffer(id);
}

GlSampler MakeSampler() {
  GLuint id = 0;
  glGenSamplers(1, &id);
  return GlSampler(id);
}

namespace {

// Returns 0 on failure, with the stage named in front of the log, so 0 is the caller's only test.
// On success the caller owns the shader and has to delete it.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  const std::string text = WithVersionLine(source);
  const char* pointer = text.c_str();
  glShaderSource(shader, 1, &pointer, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so that log.data() is a terminated string even when the driver
    // reports a length of 0.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + std::string(log.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram BuildProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (vs == 0) return {};
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return {};
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only flagged here; GL frees them together with the program, so neither
  // outcome of the link has to clean them up.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetProgramInfoLog(program, length, nullptr, log.data());
    error = "link: " + std::string(log.data());
    glDeleteProgram(program);
    return {};
  }
  return GlProgram(program);
}

}  // namespace hr::render
