#pragma once
// The renderer's shader programs: GLSL written to the ES 3.0 subset, compiled with the version
// line of Gl.h.

#include "engine/render/gl/Gl.h"

#include <cstddef>
#include <string>

namespace topbin::gl {

enum class Program { Lit, Unlit, Blob, Trail, Count };

/// Compiles every program, each shader once, and
/// links each program once; false and a one-line `error` on failure (nothing is left behind).
bool buildPrograms(GLuint (&out)[size_t(Program::Count)], std::string& error);

/// Attribute locations shared by every mesh program.
inline constexpr GLuint kPositionAttribute = 0;
inline constexpr GLuint kNormalAttribute = 1;
inline constexpr GLuint kUvAttribute = 2;

} // namespace topbin::gl
