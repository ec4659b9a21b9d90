// The GL entry points the renderer draws with: desktop OpenGL 3.3 core through libepoxy, or
// OpenGL ES 3.0 (WebGL 2) in the browser. Shader bodies are written for both; only the first
// line differs (ShaderSource.h).
#pragma once
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
