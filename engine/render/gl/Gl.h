#pragma once
// The one place that includes OpenGL. Desktop builds use the 3.3 core profile; everything the
// renderer calls is also in OpenGL ES 3.0, so a phone build only swaps this header and the
// shader version line.

#if defined(TOPBIN_GLES)
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif

namespace topbin::gl {

/// The first line of every shader.
#if defined(TOPBIN_GLES)
inline constexpr const char* kShaderHeader = "#version 300 es\nprecision highp float;\n";
#else
inline constexpr const char* kShaderHeader = "#version 330 core\n";
#endif

} // namespace topbin::gl
