/*
 * Keeps a window-sized RGBA texture that callers draw into between begin() and end(), then blends
 * it over whatever framebuffer is bound when composite() runs. begin() builds the shader program
 * and texture on first use and clears the picture; setCovered() may then narrow the area that
 * composite() draws. The rectangles reach the GPU lazily, through a dirty flag that composite()
 * checks, so repeated composites of an unchanged picture reuse the same vertices. Bindings and
 * switches changed on the way are read first and put back, because the caller's own GL code shares
 * the context.
 */
#include "engine/render/gl/OverlayTarget.h"

#include "engine/core/Log.h"
#include "engine/render/gl/Gl.h"

#include <string>

namespace topbin {
namespace {

// The covered rectangles, in pixels from the top-left corner; each pixel fetches its own texel,
// so nothing is filtered.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform vec2 uSize;
void main() {
    gl_Position = vec4(aCorner.x / uSize.x * 2.0 - 1.0, 1.0 - aCorner.y / uSize.y * 2.0, 0.0, 1.0);
}
)";
// gl_FragCoord lies at pixel centres, so 12.5 truncates to texel 12. The lookup ignores the
// rectangles' vertices and depends on the viewport starting at 0, 0.
constexpr const char* kFragment = R"(
uniform sampler2D picture;
out vec4 colour;
void main() { colour = texelFetch(picture, ivec2(gl_FragCoord.xy), 0); }
)";

// Joins the shared header and the body as two source strings, since the bodies carry no version
// line of their own. Returns 0 after logging on failure; otherwise the caller owns the shader and
// must delete it.
GLuint compile(GLenum type, const char* body) {
    GLuint s = glCreateShader(type);
    const char* sources[] = {gl::kShaderHeader, body};
    glShaderSource(s, 2, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        glGetShaderInfoLog(s, sizeof text, nullptr, text);
        Log::error(std::string("UI layer: shader does not compile: ") + text);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

OverlayTarget::~OverlayTarget() = default;

// Runs its GL work once: a non-zero program_ means the program, vertex array and buffer all exist.
// It is set only after a successful link, so a failure leaves nothing half built.
bool OverlayTarget::ensureProgram() {
    if (program_) return true;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragment) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; it goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::error("UI layer: shader program does not link");
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    GLint lastProgram = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &lastProgram);
    glUseProgram(program_);
    // The sampler stays on unit 0 for the program's life, which is why composite() binds the
    // picture there.
    glUniform1i(glGetUniformLocation(program_, "picture"), 0);
    sizeUniform_ = glGetUniformLocation(program_, "uSize");
    glUseProgram(GLuint(lastProgram));
    GLint lastVao = 0, lastBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastBuffer);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so vbo_ must be bound first. Later
    // uploads refill the same buffer and need no new attribute setup.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(GLuint(lastVao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(lastBuffer));
    coveredDirty_ = true;
    return true;
}

// Calls must pair with end() and not nest: a second begin() would record this target's own
// framebuffer as the one to restore.
bool OverlayTarget::begin(int width, int height) {
    if (refused_ || width <= 0 || height <= 0) return false;
    if (!ensureProgram()) {
        refused_ = true;
        return false;
    }
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &lastFbo_);
    glGetIntegerv(GL_VIEWPORT, lastViewport_);
    if (!fbo_ || width != width_ || height != height_) {
        if (!fbo_) glGenFramebuffers(1, &fbo_);
        if (!texture_) glGenTextures(1, &texture_);
        GLint lastTexture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The texture has a single level, and GL's default minifying filter expects mipmaps,
        // without which the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, GLuint(lastTexture));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::error("UI layer: the driver refuses an RGBA8 framebuffer");
            // The caller gets false and has no reason to call end(), so the old framebuffer is put
            // back here.
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(lastFbo_));
            release();
            // Must follow release(), which resets this flag; the other way round the driver would
            // be asked again on each call.
            refused_ = true;
            return false;
        }
        width_ = width, height_ = height;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width, height);
    // Coverage from the previous picture says nothing about this one, so it falls back to the full
    // area.
    wholeCovered_ = true;
    coveredDirty_ = true;
    GLfloat lastClear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, lastClear);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST); // a clear honours the scissor box
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(lastClear[0], lastClear[1], lastClear[2], lastClear[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return true;
}

void OverlayTarget::end() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(lastFbo_));
    glViewport(lastViewport_[0], lastViewport_[1], lastViewport_[2], lastViewport_[3]);
}

// Call it after begin(), which resets coverage to the whole picture. An empty list makes
// composite() draw nothing. Rectangles should not overlap, as a translucent pixel inside two of
// them would be blended twice.
void OverlayTarget::setCovered(std::vector<ScreenCells::Rect> covered) {
    covered_ = std::move(covered);
    wholeCovered_ = false;
    coveredDirty_ = true;
}

void OverlayTarget::uploadCovered() {
    if (!coveredDirty_) return;
    coveredDirty_ = false;
    std::vector<float> corners;
    auto add = [&](const ScreenCells::Rect& r) {
        // Two triangles share the diagonal from top-left to bottom-right. A rectangle at 10, 20
        // sized 30 x 40 gives x0 = 10, y0 = 20, x1 = 40, y1 = 60: twelve floats, six vertices.
        const float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.width), y1 = float(r.y + r.height);
        for (float v : {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1})
            corners.push_back(v);
    };
    if (wholeCovered_)
        add({0, 0, width_, height_});
    else
        for (const ScreenCells::Rect& r : covered_)
            add(r);
    coveredVertices_ = int(corners.size() / 2);
    // Leaves vbo_ bound; composite() restores the caller's buffer afterwards.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(float)), corners.data(), GL_STATIC_DRAW);
}

// Does nothing until a begin() has succeeded. It draws into the framebuffer bound at the call, so
// end() has to come first or the picture would be sampled while being its own target.
void OverlayTarget::composite() {
    if (!fbo_ || !program_) return;
    GLint program = 0, vao = 0, activeTexture = 0, texture = 0, viewport[4] = {};
    GLint srcRgb = 0, dstRgb = 0, srcAlpha = 0, dstAlpha = 0, eqRgb = 0, eqAlpha = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    GLint buffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // Unit 0 is selected before its texture binding is read, so the saved texture belongs to the
    // unit about to be overwritten.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqAlpha);
    const GLboolean blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST),
                    scissor = glIsEnabled(GL_SCISSOR_TEST), cull = glIsEnabled(GL_CULL_FACE),
                    stencil = glIsEnabled(GL_STENCIL_TEST);

    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); // the picture is premultiplied
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glViewport(0, 0, width_, height_);
    glUseProgram(program_);
    // The vertex shader turns top-left pixels into clip space with this size: in 800 x 600, corner
    // (400, 150) becomes (0, 0.5).
    glUniform2f(sizeUniform_, float(width_), float(height_));
    glBindVertexArray(vao_);
    uploadCovered();
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (coveredVertices_ > 0) glDrawArrays(GL_TRIANGLES, 0, coveredVertices_);

    // Unit 0 is still active here; switching back to the caller's unit first would put the texture
    // on the wrong one.
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glActiveTexture(GLenum(activeTexture));
    glBindVertexArray(GLuint(vao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
    glUseProgram(GLuint(program));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBlendEquationSeparate(GLenum(eqRgb), GLenum(eqAlpha));
    glBlendFuncSeparate(GLenum(srcRgb), GLenum(dstRgb), GLenum(srcAlpha), GLenum(dstAlpha));
    auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    set(GL_BLEND, blend);
    set(GL_DEPTH_TEST, depth);
    set(GL_SCISSOR_TEST, scissor);
    set(GL_CULL_FACE, cull);
    set(GL_STENCIL_TEST, stencil);
}

// Returns to the unbuilt state, so it can be called twice and a later begin() recreates
// everything. Clearing the size and handles together keeps begin() from taking the old texture as
// still usable.
void OverlayTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (program_) glDeleteProgram(program_);
    fbo_ = texture_ = vao_ = vbo_ = program_ = 0;
    covered_.clear();
    wholeCovered_ = coveredDirty_ = true;
    coveredVertices_ = 0;
    width_ = height_ = 0;
    refused_ = false;
}

} // namespace topbin
