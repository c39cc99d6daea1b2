#pragma once
// The GL entry points: desktop GL 3.3 through epoxy, or WebGL 2 (OpenGL ES 3.0) in a
// browser. The few places where ES lacks a call or an enum test FW_GL_ES; nothing outside
// this backend does.

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
// The extension enums (anisotropic filtering) need the core types first.
#include <GLES2/gl2ext.h>
#define FW_GL_ES 1
// WebGL 2 reads buffers back (getBufferSubData); ES 3.0 headers leave it out.
extern "C" void glGetBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void* data);
#else
#include <epoxy/gl.h>
#define FW_GL_ES 0
#endif
