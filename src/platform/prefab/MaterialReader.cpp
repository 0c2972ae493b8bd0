/*
 * Builds a material by starting from a base or from defaults and letting each field that is
 * present replace one value. Passing the current value as the fallback is what makes absent fields
 * inherit.
 */
#include "platform/prefab/MaterialReader.h"

#include "platform/prefab/PrefabFields.h"
#include "platform/render/Material.h"

namespace dy {

std::shared_ptr<Material> ReadMaterial(const PrefabFields& f) {
  auto base = f.GetMaterial("base");
  // Copying keeps the overrides below from changing the base, which others may share.
  auto m = base ? std::make_shared<Material>(*base) : std::make_shared<Material>();
  m->name = f.Get<std::string>("name", m->name);
  m->shader = f.Enum("shader",
                     {{"lit", ShaderKind::Lit},
                      {"unlit", ShaderKind::Unlit},
                      {"planet", ShaderKind::Planet},
                      {"sky", ShaderKind::Sky}},
                     m->shader);
  m->blend = f.Enum(
      "blend",
      {{"opaque", BlendMode::Opaque}, {"transparent", BlendMode::Transparent}, {"additive", BlendMode::Additive}},
      m->blend);
  m->color = f.Color("color", m->color);
  m->emission = f.Get("emission", m->emission);
  m->smoothness = f.Get("smoothness", m->smoothness);
  // The fields below are read whatever the shader is, so a template may carry them without being
  // refused for unread fields.
  m->secondaryColor = f.Color("secondaryColor", m->secondaryColor);
  m->bandFrequency = f.Get("bandFrequency", m->bandFrequency);
  m->rimColor = f.Get("rimColor", m->rimColor);
  m->rimPower = f.Get("rimPower", m->rimPower);
  m->skyTop = f.Get("skyTop", m->skyTop);
  m->skyHorizon = f.Get("skyHorizon", m->skyHorizon);
  m->skyBottom = f.Get("skyBottom", m->skyBottom);
  m->starDensity = f.Get("starDensity", m->starDensity);
  m->starBrightness = f.Get("starBrightness", m->starBrightness);
  return m;
}

}  // namespace dy
