/*
 * Holds the GLSL for the four programs and turns it into linked GL programs. buildPrograms walks a
 * table of vertex and fragment pairs laid out in the order of the Program enum, has compile put
 * kShaderHeader in front of each body, links each pair and writes the ids to the caller's array.
 * The attribute locations in the sources are literal numbers and have to agree with the constants
 * in Shaders.h. A GL context must be current. The outcome is all or nothing: after a failure each
 * slot of the array holds 0.
 */
#include "engine/render/gl/Shaders.h"

#include <array>
#include <utility>
#include <vector>

namespace topbin::gl {

namespace {

// Lit meshes: the light and the haze are worked out per vertex. Both are exact for the flat
// surfaces that fill most of the screen (the light depends on the normal alone, and the haze on the
// depth along the view, which interpolates exactly), and every pixel is left with one texture fetch
// and a blend: on a software rasterizer the per-pixel light and haze cost as much as the rest.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec4 uFogPlane; // the haze's fraction: dot(world, xyz) + w, 0 before it starts, 1 at its end
out vec2 vUv;
out vec3 vLight;
out float vFog;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    // Lambert from the sun plus a sky-over-ground ambient.
    vLight = mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y) + uLightColor * diffuse;
    vFog = dot(world.xyz, uFogPlane.xyz) + uFogPlane.w;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProj * world;
}
)";

// The haze is clamped here and not per vertex, because clamping before interpolation would bend it
// on a triangle that crosses the start or the end. Between vertices at -1 and 1 the middle gets 0,
// no haze yet; clamped first, it would get 0.5.
constexpr const char* kLitFragment = R"(
in vec2 vUv;
in vec3 vLight;
in float vFog;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(uMainTex, vUv) * uColor;
    fragColor = vec4(mix(albedo.rgb * vLight, uFogColor, clamp(vFog, 0.0, 1.0)), albedo.a);
}
)";

// The uv transform scales by xy and then shifts by zw: with (2, 2, 0.5, 0) a uv of (0.25, 1)
// becomes (1, 2).
constexpr const char* kUnlitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uUvTransform;
out vec2 vUv;
void main() {
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

constexpr const char* kUnlitFragment = R"(
in vec2 vUv;
uniform sampler2D uMainTex;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    fragColor = texture(uMainTex, vUv) * uColor;
}
)";

// A soft dark disc on the ground: the quad spans -1..1 and fades out towards its rim.
constexpr const char* kBlobVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform vec4 uBlob; // centre x, y, z, radius
out vec2 vLocal;
void main() {
    vLocal = aPosition.xz;
    gl_Position = uViewProj * vec4(uBlob.xyz + vec3(aPosition.x, 0.0, aPosition.z) * uBlob.w, 1.0);
}
)";

// The disc keeps its full strength out to r = 0.15, has half of it at 0.575 and none from 1 on, so
// the corners of the quad, at about 1.41, stay clear.
constexpr const char* kBlobFragment = R"(
in vec2 vLocal;
uniform float uStrength;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = uStrength * (1.0 - smoothstep(0.15, 1.0, r));
    fragColor = vec4(0.0, 0.02, 0.0, a);
}
)";

// Trail ribbon: uv.x is the age (0 new, 1 gone), uv.y runs -1..1 across the ribbon.
constexpr const char* kTrailVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Age fades the alpha by a square and the edge by a parabola: half way through its life the middle
// of the ribbon keeps a quarter of uColor.a, and half way to an edge keeps three quarters of that.
constexpr const char* kTrailFragment = R"(
in vec2 vUv;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
    float fade = 1.0 - vUv.x;
    float edge = 1.0 - vUv.y * vUv.y;
    fragColor = vec4(uColor.rgb, uColor.a * fade * fade * edge);
}
)";

// Returns 0 and fills `error` on failure, with the shader object already deleted; otherwise the
// caller owns the id.
GLuint compile(GLenum type, const char* body, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {kShaderHeader, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint n = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &n);
        // The reported length counts the closing null and is 0 when there is no log. One byte at
        // least keeps data() a terminated string.
        std::vector<char> log(size_t(n > 0 ? n : 1), '\0');
        glGetShaderInfoLog(s, GLsizei(log.size()), nullptr, log.data());
        std::string text(log.data());
        for (char& c : text)
            if (c == '\n') c = ' ';
        error = "shader does not compile: " + text;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

bool buildPrograms(GLuint (&out)[size_t(Program::Count)], std::string& error) {
    static constexpr std::array<std::pair<const char*, const char*>, size_t(Program::Count)> kSources = {{
        {kLitVertex, kLitFragment},
        {kUnlitVertex, kUnlitFragment},
        {kBlobVertex, kBlobFragment},
        {kTrailVertex, kTrailFragment},
    }};
    // Looked up by pointer, not by text, and without the shader type, so one source constant must
    // serve one stage only.
    std::vector<std::pair<const char*, GLuint>> compiled; // by source
    auto shader = [&](GLenum type, const char* source) -> GLuint {
        for (auto& [src, id] : compiled)
            if (src == source) return id;
        GLuint id = compile(type, source, error);
        if (id) compiled.emplace_back(source, id);
        return id;
    };
    bool ok = true;
    for (size_t i = 0; i < kSources.size(); ++i) {
        // Cleared even after a failure, since the cleanup at the end tests each slot.
        out[i] = 0;
        if (!ok) continue;
        auto [vs, fs] = kSources[i];
        GLuint v = shader(GL_VERTEX_SHADER, vs);
        // Not tried once the vertex shader has failed, so `error` keeps the first message.
        GLuint f = v ? shader(GL_FRAGMENT_SHADER, fs) : 0;
        if (!v || !f) {
            ok = false;
            continue;
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
        // GL frees a deleted shader only when no program has it attached. The linked program keeps
        // its code without them.
        glDetachShader(p, v);
        glDetachShader(p, f);
        GLint linked = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[1024] = {};
            glGetProgramInfoLog(p, sizeof log, nullptr, log);
            error = std::string("shader program does not link: ") + log;
            glDeleteProgram(p);
            ok = false;
            continue;
        }
        out[i] = p;
    }
    // Runs on success and failure alike, as the programs no longer need the shader objects.
    for (auto& [src, id] : compiled)
        glDeleteShader(id);
    if (!ok)
        for (GLuint& p : out)
            if (p) glDeleteProgram(std::exchange(p, 0));
    return ok;
}

} // namespace topbin::gl
