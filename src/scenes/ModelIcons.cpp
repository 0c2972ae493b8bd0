#include "scenes/ModelIcons.h"

#include <cmath>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/prefab/PrefabLibrary.h"
#include "platform/render/Graphics.h"
#include "platform/render/Texture.h"
#include "platform/scene/Node.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteArt.h"

namespace dy {
namespace {

// Icons are drawn at twice their size in canvas units, like the game's other sprites.
constexpr float kIconPixelsPerUnit = 2.0f;

// Buildings are seen from above and in front; ships from ahead, so the nose faces the player.
constexpr ModelView kBuildingView{28.0f, -35.0f, 30.0f, 1.05f, glm::vec4(0.0f)};
constexpr ModelView kShipView{24.0f, 145.0f, 30.0f, 1.0f, glm::vec4(0.0f)};

std::string BuildTemplate(BuildName name) { return "buildings/" + std::string(BuildNameText(name)); }
std::string ShipTemplate(SpaceshipType type) { return "ships/" + std::string(SpaceshipTypeName(type)); }

// The highest "Level" + k child: the finished building.
Node* TopLevel(const Node& building) {
  Node* top = nullptr;
  for (int k = 1; Node* level = building.FindChild("Level" + std::to_string(k)); ++k) top = level;
  return top;
}

// A turned template would be pictured from an odd side; the icon frames the model upright.
std::unique_ptr<Node> Placed(std::unique_ptr<Node> model) {
  model->SetLocalPosition(glm::vec3(0.0f));
  model->SetLocalEulerAngles(glm::vec3(0.0f));
  model->SetLocalScale(glm::vec3(1.0f));
  return model;
}

// The texture's rows come bottom first; a bitmap's top first.
Bitmap ToBitmap(const Texture& texture) {
  const int w = texture.GetWidth();
  const int h = texture.GetHeight();
  const std::vector<unsigned char> pixels = texture.ReadRgba();
  Bitmap bitmap(w, h);
  auto& out = bitmap.MutablePixels();
  const size_t row = static_cast<size_t>(w) * 4u;
  for (int y = 0; y < h; ++y) {
    const size_t from = static_cast<size_t>(h - 1 - y) * row;
    const size_t to = static_cast<size_t>(y) * row;
    for (size_t i = 0; i < row; ++i) out[to + i] = pixels[from + i];
  }
  bitmap.Touch();
  return bitmap;
}

bool HasVisiblePixels(const Bitmap& bitmap) {
  const auto& pixels = bitmap.GetPixels();
  for (size_t i = 3; i < pixels.size(); i += 4) {
    if (pixels[i] > 0) return true;
  }
  return false;
}

glm::vec4 Hue(float t) {
  const glm::vec3 k = glm::abs(glm::fract(glm::vec3(t) + glm::vec3(0.0f, 2.0f / 3.0f, 1.0f / 3.0f)) * 6.0f - 3.0f);
  const glm::vec3 rgb = glm::clamp(k - 1.0f, 0.0f, 1.0f);
  return glm::vec4(glm::mix(glm::vec3(0.9f), rgb, 0.55f), 1.0f);
}

// A stand-in when no model can be drawn: a module with a window band (buildings) or an arrow
// hull (ships), tinted by the kind so that neighbouring icons differ.
Bitmap DrawnBuilding(int size, int index) {
  VectorPainter p(size, size);
  const float s = static_cast<float>(size);
  const glm::vec2 c(s * 0.5f);
  const glm::vec4 tint = Hue(static_cast<float>(index) / static_cast<float>(kBuildNameCount));
  p.Fill(
      [=](glm::vec2 q) {
        return shape::RoundRect(q, c - glm::vec2(0, s * 0.05f), glm::vec2(s * 0.34f, s * 0.26f), s * 0.1f);
      },
      glm::vec4(0.82f, 0.85f, 0.9f, 1.0f), 1.5f);
  p.Fill(
      [=](glm::vec2 q) {
        return shape::RoundRect(q, c - glm::vec2(0, s * 0.05f), glm::vec2(s * 0.3f, s * 0.05f), s * 0.03f);
      },
      glm::vec4(0.35f, 0.85f, 1.0f, 1.0f), 1.5f);
  p.Fill([=](glm::vec2 q) { return shape::Circle(q, c + glm::vec2(0, s * 0.26f), s * 0.12f); }, tint, 1.5f);
  p.Fill(
      [=](glm::vec2 q) {
        return shape::Segment(q, c + glm::vec2(0, s * 0.36f), c + glm::vec2(0, s * 0.46f), s * 0.015f);
      },
      glm::vec4(0.7f, 0.72f, 0.76f, 1.0f), 1.0f);
  return p.ToBitmap();
}

Bitmap DrawnShip(int size, int index) {
  VectorPainter p(size, size);
  const float s = static_cast<float>(size);
  const glm::vec4 tint = Hue(0.08f + static_cast<float>(index) / static_cast<float>(kSpaceshipTypeCount));
  const std::vector<glm::vec2> hull = {
      {s * 0.5f, s * 0.88f}, {s * 0.8f, s * 0.22f}, {s * 0.5f, s * 0.36f}, {s * 0.2f, s * 0.22f}};
  p.Fill([=](glm::vec2 q) { return shape::Polygon(q, hull); }, tint, 1.5f);
  p.Fill([=](glm::vec2 q) { return shape::Circle(q, glm::vec2(s * 0.5f, s * 0.56f), s * 0.07f); },
         glm::vec4(0.35f, 0.85f, 1.0f, 1.0f), 1.5f);
  p.Fill([=](glm::vec2 q) { return shape::Circle(q, glm::vec2(s * 0.5f, s * 0.3f), s * 0.05f); },
         glm::vec4(1.0f, 0.6f, 0.2f, 1.0f), 1.5f);
  return p.ToBitmap();
}

// The model drawn into a picture; nothing when it cannot be drawn or shows nothing.
std::shared_ptr<Bitmap> Render(Graphics* graphics, const Node* model, int size, const ModelView& view) {
  if (graphics == nullptr || model == nullptr) return nullptr;
  const auto texture = graphics->RenderToTexture(*model, {size, size}, view);
  if (!texture) return nullptr;
  auto bitmap = std::make_shared<Bitmap>(ToBitmap(*texture));
  if (!HasVisiblePixels(*bitmap)) return nullptr;
  return bitmap;
}

// An icon never changes and only the app's own UI shows it, so its pixels go once on the GPU.
void AddIcon(SpriteRegistry& sprites, std::string name, std::shared_ptr<Bitmap> bitmap) {
  bitmap->SetReleasedAfterUpload(true);
  Sprite sprite;
  sprite.name = std::move(name);
  sprite.bitmap = std::move(bitmap);
  sprite.pixelsPerUnit = kIconPixelsPerUnit;
  sprites.Add(std::move(sprite));
}

}  // namespace

std::string BuildIconName(BuildName name) { return "Icon_" + std::string(BuildNameText(name)); }
std::string SpaceshipIconName(SpaceshipType type) { return "Icon_" + std::string(SpaceshipTypeName(type)); }

std::unique_ptr<Node> MakeIconModel(const PrefabLibrary& library, BuildName name) {
  const Node* templ = library.Get(BuildTemplate(name));
  if (templ == nullptr) return nullptr;
  auto model = Placed(templ->CloneTree());
  Node* top = TopLevel(*model);
  if (top == nullptr) return nullptr;
  // Only the finished building: no repair request, no lower levels (the top level holds them).
  for (int i = 0; i < model->GetChildCount(); ++i) {
    Node* child = model->GetChild(i);
    child->SetActive(child == top);
  }
  return model;
}

std::unique_ptr<Node> MakeIconModel(const PrefabLibrary& library, SpaceshipType type) {
  const Node* templ = library.Get(ShipTemplate(type));
  if (templ == nullptr) return nullptr;
  auto model = Placed(templ->CloneTree());
  for (const char* part : {"Canvas", "Effects"}) {
    if (Node* node = model->FindChild(part)) node->SetActive(false);
  }
  return model;
}

int RegisterModelIcons(const PrefabLibrary& library, Graphics* graphics, SpriteRegistry& sprites, int size) {
  int drawn = 0;
  for (int i = 0; i < kBuildNameCount; ++i) {
    const auto name = static_cast<BuildName>(i);
    const auto model = graphics != nullptr ? MakeIconModel(library, name) : nullptr;
    auto bitmap = Render(graphics, model.get(), size, kBuildingView);
    if (bitmap)
      ++drawn;
    else
      bitmap = std::make_shared<Bitmap>(DrawnBuilding(size, i));
    AddIcon(sprites, BuildIconName(name), std::move(bitmap));
  }
  for (int i = 0; i < kSpaceshipTypeCount; ++i) {
    const auto type = static_cast<SpaceshipType>(i);
    const auto model = graphics != nullptr ? MakeIconModel(library, type) : nullptr;
    auto bitmap = Render(graphics, model.get(), size, kShipView);
    if (bitmap)
      ++drawn;
    else
      bitmap = std::make_shared<Bitmap>(DrawnShip(size, i));
    AddIcon(sprites, SpaceshipIconName(type), std::move(bitmap));
  }
  return drawn;
}

}  // namespace dy
