#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace dy {

class Texture;

// How a material is shaded.
enum class ShaderKind {
  Lit,     // diffuse + specular from the scene's light, plus emission
  Unlit,   // colour + emission only (beams, glows, ghosts)
  Planet,  // lit, with bands of the secondary colour and an atmosphere rim
  Sky,     // a gradient sky with stars, drawn behind everything
};

enum class BlendMode { Opaque, Transparent, Additive };

// Surface settings shared by every renderer that points at it. Changing a shared material changes
// all of them; a renderer's GetMaterial() gives it its own copy first.
class Material {
 public:
  std::string name = "Material";
  ShaderKind shader = ShaderKind::Lit;
  BlendMode blend = BlendMode::Opaque;
  glm::vec4 color{1.0f};  // the main colour; alpha is the opacity when blended
  glm::vec3 emission{0.0f};
  float smoothness = 0.3f;  // 0 matte .. 1 glossy
  std::shared_ptr<Texture> mainTexture;

  // Planet looks.
  glm::vec4 secondaryColor{0.0f};  // alpha = how strongly the bands show
  float bandFrequency = 0.0f;      // bands per unit of object height
  glm::vec3 rimColor{0.0f};
  float rimPower = 3.0f;

  // Sky looks: a gradient from the bottom through the horizon to the top, with stars.
  glm::vec3 skyTop{0.02f, 0.03f, 0.10f};
  glm::vec3 skyHorizon{0.10f, 0.12f, 0.25f};
  glm::vec3 skyBottom{0.01f, 0.01f, 0.03f};
  float starDensity = 0.0f;  // 0 none .. 1 a star in every cell
  float starBrightness = 1.0f;

  void SetColor(glm::vec4 c) { color = c; }
  glm::vec4 GetColor() const { return color; }
  bool IsTransparent() const { return blend != BlendMode::Opaque; }
  // A separate copy named "<name> (Instance)".
  std::shared_ptr<Material> Instantiate() const;
  // Stable per object, for sorting draws by material.
  std::uint64_t GetId() const { return id_.value; }

  static std::shared_ptr<Material> MakeLit(glm::vec4 color, glm::vec3 emission = glm::vec3(0.0f));
  static std::shared_ptr<Material> MakeUnlit(glm::vec4 color, BlendMode blend = BlendMode::Opaque);
  // A banded planet with an atmosphere glow at its rim.
  static std::shared_ptr<Material> MakePlanet(glm::vec4 color, glm::vec4 bands, float bandFrequency, glm::vec3 rim);
  static std::shared_ptr<Material> MakeSky(glm::vec3 top, glm::vec3 horizon, glm::vec3 bottom, float starDensity);
  // Used where a renderer has no material in a slot.
  static const std::shared_ptr<Material>& Default();

 private:
  // A fresh id for every copy; assignment keeps the target's id.
  struct Id {
    Id();
    Id(const Id&) : Id() {}
    Id& operator=(const Id&) { return *this; }
    std::uint64_t value;
  };
  Id id_;
};

}  // namespace dy
