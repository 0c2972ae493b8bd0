/*
 * Turns a vertex and a fragment source into a linked GL program and sets its uniforms by name.
 * Build compiles both stages, links them and hands out an object only when every step succeeded,
 * so a GlProgram holds a linked id from the start. The setters find their uniform through Location
 * and write to whichever program is bound, so Use has to be called first.
 */
#include "platform/render/GlProgram.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

namespace dy {
namespace {

GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  char log[2048] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::unique_ptr<GlProgram> GlProgram::Build(const char* vertex, const char* fragment, std::string& error) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (vs == 0) return nullptr;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return nullptr;
  }
  const GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  glLinkProgram(id);
  // Deleting an attached shader only flags it: GL keeps it until the program goes, so this is done
  // whether or not the link worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(id, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(id);
    return nullptr;
  }
  return std::unique_ptr<GlProgram>(new GlProgram(id));
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Location(const char* name) {
  auto it = locations_.find(name);
  // A name the program does not have is cached as well, as -1, and the glUniform calls ignore that
  // location without an error.
  if (it == locations_.end()) it = locations_.emplace(name, glGetUniformLocation(id_, name)).first;
  return it->second;
}

void GlProgram::Set(const char* name, float v) { glUniform1f(Location(name), v); }
void GlProgram::Set(const char* name, int v) { glUniform1i(Location(name), v); }
void GlProgram::Set(const char* name, glm::vec2 v) { glUniform2fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, glm::vec3 v) { glUniform3fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, glm::vec4 v) { glUniform4fv(Location(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace dy
