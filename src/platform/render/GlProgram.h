#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

namespace dy {

// A linked GLSL ES 3.00 program with its uniform locations looked up once.
class GlProgram {
 public:
  // Null, with the compiler's message in `error`, when the sources do not build.
  static std::unique_ptr<GlProgram> Build(const char* vertex, const char* fragment, std::string& error);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  void Use() const;
  unsigned GetId() const { return id_; }
  int Location(const char* name);
  void Set(const char* name, float v);
  void Set(const char* name, int v);
  void Set(const char* name, glm::vec2 v);
  void Set(const char* name, glm::vec3 v);
  void Set(const char* name, glm::vec4 v);
  void Set(const char* name, const glm::mat4& m);

 private:
  explicit GlProgram(unsigned id) : id_(id) {}
  unsigned id_;
  std::unordered_map<std::string, int> locations_;
};

}  // namespace dy
