/*
 * Draws the UI meshes with OpenGL ES 3, layer by layer. Draw creates the program and buffers
 * through Init on first need, loads each mesh into the same two buffers and issues a draw call per
 * visible batch, with its texture from TextureFor. Textures are cached by bitmap uid and refreshed
 * when the bitmap's version changes. The GL context that owns these objects must be current. Draw
 * finishes by setting scissor, blend and depth state for the 3-D pass.
 */
#include "platform/ui/UiRenderer.h"

#include <GLES3/gl3.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiSystem.h"

namespace dy {

namespace {

// Bitmap rows are uploaded from the top while v runs up from the bottom, hence 1 - v. The version
// directive has to be the first line of the string, and the attribute locations must match those
// in Init.
const char* kVertex = R"(#version 300 es
uniform mat4 u_mvp;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = vec2(a_uv.x, 1.0 - a_uv.y);
  v_color = a_color;
  gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

// The output keeps straight alpha, which the blend function in Draw expects.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_texture;
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
  o_color = texture(u_texture, v_uv) * v_color;
}
)";

// Returns 0, which is never a valid shader name, after logging a failure.
GLuint Compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Line(std::string("ui: shader does not compile: ") + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
  // Without a successful Init no GL call is made, so a renderer that never drew can be destroyed
  // without a context.
  if (!ready_) return;
  for (auto& [uid, t] : textures_) glDeleteTextures(1, &t.id);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteVertexArrays(1, &vao_);
  glDeleteProgram(program_);
}

bool UiRenderer::Init() {
  // A failure is remembered, so the shaders are not compiled and logged again every frame.
  if (ready_ || failed_) return ready_;
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  if (vs == 0 || fs == 0) {
    failed_ = true;
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  // The shaders stay alive while attached and go when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Line("ui: shader program does not link; the UI is not drawn");
    failed_ = true;
    return false;
  }
  mvpLocation_ = glGetUniformLocation(program_, "u_mvp");
  texLocation_ = glGetUniformLocation(program_, "u_texture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  // Each glVertexAttribPointer call captures the buffer bound at that moment, so vbo_ must be
  // bound first.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  // Normalised, so a colour byte of 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  ready_ = true;
  return true;
}

unsigned UiRenderer::TextureFor(const Bitmap& bitmap) {
  Tex& t = textures_[bitmap.GetUid()];
  const bool fresh = t.id == 0;
  if (fresh) {
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // No mipmaps are uploaded; the default minifying filter would need them and leave the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glBindTexture(GL_TEXTURE_2D, t.id);
  }
  if (t.version == bitmap.GetVersion()) return t.id;
  // A bitmap whose pixels another renderer already let go has nothing to upload; it shows empty
  // rather than reading past its storage.
  if (!bitmap.HasPixels()) return t.id;
  // Rows are tightly packed. An alignment of 8 left by other code would read a 3-pixel row of 12
  // bytes as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
  // New storage takes the whole bitmap; at an unchanged size only the dirty rows are sent.
  if (fresh || t.width != w || t.height != h) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.GetPixels().data());
    // Must follow glTexImage2D, which has copied the pixels by the time it returns.
    bitmap.ReleasePixelsAfterUpload();
  } else {
    // The range is half open and clamped to the bitmap: 10 to 14 sends four rows, read from byte
    // 10 * w * 4.
    const int top = std::max(0, bitmap.GetDirtyTop());
    const int bottom = std::min(h, bitmap.GetDirtyBottom());
    if (bottom > top) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, w, bottom - top, GL_RGBA, GL_UNSIGNED_BYTE,
                      bitmap.GetPixels().data() + static_cast<size_t>(top) * static_cast<size_t>(w) * 4);
    }
  }
  bitmap.ClearDirty();
  t.version = bitmap.GetVersion();
  t.width = w;
  t.height = h;
  return t.id;
}

void UiRenderer::Draw(const std::vector<UiLayer>& layers, const std::vector<UiMesh>& meshes, glm::ivec2 screen) {
  if (layers.empty() || !Init()) return;
  glViewport(0, 0, screen.x, screen.y);
  glUseProgram(program_);
  glUniform1i(texLocation_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // The vertex array does not restore this binding, and the vertex upload below writes through it.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE so that coverage adds up: 0.5 over an opaque target gives 0.5 + 0.5 = 1,
  // where GL_SRC_ALPHA would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  // World layers are tested against the depth already there but write none, so drawing order
  // decides between UI quads.
  glDepthMask(GL_FALSE);
  // One unit is one pixel from the bottom-left; the deep z range keeps quads with a z offset from
  // being cut away.
  const glm::mat4 overlay =
      glm::ortho(0.0f, static_cast<float>(screen.x), 0.0f, static_cast<float>(screen.y), -1.0e6f, 1.0e6f);
  for (size_t i = 0; i < layers.size() && i < meshes.size(); ++i) {
    const UiMesh& mesh = meshes[i];
    if (mesh.GetIndices().empty()) continue;
    const UiLayer& layer = layers[i];
    glm::mat4 mvp = overlay;
    if (layer.world) {
      if (layer.camera == nullptr) continue;
      mvp = layer.camera->GetViewProjection(glm::vec2(screen));
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, glm::value_ptr(mvp));
    // Replacing the whole store lets the driver supply new memory while earlier draws still read
    // the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.GetVertices().size() * sizeof(UiVertex)),
                 mesh.GetVertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.GetIndices().size() * sizeof(std::uint32_t)),
                 mesh.GetIndices().data(), GL_STREAM_DRAW);
    for (const UiBatch& b : mesh.GetBatches()) {
      if (b.texture == nullptr || b.indexCount == 0) continue;
      if (b.clipped) {
        // An empty clip shows nothing, and glScissor rejects negative sizes.
        if (b.scissor.z <= 0 || b.scissor.w <= 0) continue;
        glEnable(GL_SCISSOR_TEST);
        glScissor(b.scissor.x, b.scissor.y, b.scissor.z, b.scissor.w);
      } else {
        glDisable(GL_SCISSOR_TEST);
      }
      glBindTexture(GL_TEXTURE_2D, TextureFor(*b.texture));
      // With an index buffer bound this argument is a byte offset: index 6 starts at byte 24.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(b.firstIndex * sizeof(std::uint32_t)));
    }
  }
  // Leave the state the 3-D pass expects at the start of a frame.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // glClear obeys the depth mask, so leaving it off would keep a later depth clear from working.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace dy
