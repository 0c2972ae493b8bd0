/*
 * Builds materials: each Make function starts from the defaults and overrides a few fields, while
 * Instantiate copies an existing material. Every new or copied material draws its id from one
 * counter, so no two objects share an id.
 */
#include "platform/render/Material.h"

#include <atomic>

namespace dy {
namespace {

std::uint64_t NextMaterialId() {
  // Atomic, so materials made on several threads still get different ids.
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

}  // namespace

Material::Id::Id() : value(NextMaterialId()) {}

std::shared_ptr<Material> Material::Instantiate() const {
  // The copy gets a fresh id through Id's copy constructor but still points at the same
  // mainTexture.
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  return copy;
}

std::shared_ptr<Material> Material::MakeLit(glm::vec4 color, glm::vec3 emission) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->emission = emission;
  // Alpha picks the blending: 0.5 gives Transparent, 1.0 gives Opaque.
  m->blend = color.a < 1.0f ? BlendMode::Transparent : BlendMode::Opaque;
  return m;
}

std::shared_ptr<Material> Material::MakeUnlit(glm::vec4 color, BlendMode blend) {
  auto m = std::make_shared<Material>();
  m->shader = ShaderKind::Unlit;
  m->color = color;
  m->blend = blend;
  return m;
}

std::shared_ptr<Material> Material::MakePlanet(glm::vec4 color, glm::vec4 bands, float bandFrequency, glm::vec3 rim) {
  auto m = std::make_shared<Material>();
  m->name = "Planet";
  m->shader = ShaderKind::Planet;
  m->color = color;
  m->secondaryColor = bands;
  m->bandFrequency = bandFrequency;
  m->rimColor = rim;
  m->smoothness = 0.1f;
  return m;
}

std::shared_ptr<Material> Material::MakeSky(glm::vec3 top, glm::vec3 horizon, glm::vec3 bottom, float starDensity) {
  auto m = std::make_shared<Material>();
  m->name = "Sky";
  m->shader = ShaderKind::Sky;
  m->skyTop = top;
  m->skyHorizon = horizon;
  m->skyBottom = bottom;
  m->starDensity = starDensity;
  return m;
}

// One shared object, built on the first call; an edit to it shows wherever it is used.
const std::shared_ptr<Material>& Material::Default() {
  static const std::shared_ptr<Material> material = [] {
    auto m = std::make_shared<Material>();
    m->name = "Default";
    return m;
  }();
  return material;
}

}  // namespace dy
