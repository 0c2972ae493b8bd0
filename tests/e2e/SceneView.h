#pragma once

// What the player sees, read back from a state dump: the main camera's view (to project a world
// point to a pixel and cast a ray through a pixel), the drawn parts of the station's buildings
// (each renderer's box exactly as its transform places it), and the screen band the UI leaves
// free.

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "e2e/GameRun.h"

namespace dy::e2e {

inline glm::vec3 Vec3Of(const nlohmann::json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

struct SceneView {
  glm::vec3 eye{0.0f}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  float tanHalf = 0.5f;  // tan of half the vertical field of view
  glm::vec2 screen{1.0f};

  // The main camera of the dump.
  static std::optional<SceneView> Of(const nlohmann::json& dump) {
    const nlohmann::json* node = FindNode(dump, "CameraRig/Main Camera");
    const nlohmann::json* camera = node != nullptr ? FindComponent(*node, "Camera") : nullptr;
    if (camera == nullptr || !camera->contains("forward")) return std::nullopt;
    SceneView v;
    v.eye = Vec3Of((*node)["position"]);
    v.right = Vec3Of((*camera)["right"]);
    v.up = Vec3Of((*camera)["up"]);
    v.forward = Vec3Of((*camera)["forward"]);
    v.tanHalf = std::tan(glm::radians((*camera)["fieldOfView"].get<float>()) * 0.5f);
    v.screen = {dump["screen"][0].get<float>(), dump["screen"][1].get<float>()};
    return v;
  }

  float Aspect() const { return screen.x / screen.y; }
  // The pixel (from the bottom-left) a world point is drawn at; nothing when behind the camera.
  std::optional<glm::vec2> Project(glm::vec3 p) const {
    const glm::vec3 d = p - eye;
    const float z = glm::dot(d, forward);
    if (z <= 1e-4f) return std::nullopt;
    const glm::vec2 ndc(glm::dot(d, right) / (z * tanHalf * Aspect()), glm::dot(d, up) / (z * tanHalf));
    return (ndc + 1.0f) * 0.5f * screen;
  }
  // The direction from the eye through a pixel.
  glm::vec3 Through(glm::vec2 pixel) const {
    const glm::vec2 ndc = pixel / screen * 2.0f - 1.0f;
    return glm::normalize(forward + right * (ndc.x * tanHalf * Aspect()) + up * (ndc.y * tanHalf));
  }
};

// A renderer's box as drawn: centre, the transform's three local unit edges, local half-size.
struct DrawnPart {
  std::string building;
  bool underTip = false;  // the tip marker over a building that can be bought
  glm::vec3 center{0.0f};
  glm::mat3 axes{1.0f};
  glm::vec3 extents{0.0f};

  // Where the ray from `origin` along `dir` first meets the box (in units of `dir`), if it does.
  std::optional<float> Hit(glm::vec3 origin, glm::vec3 dir) const {
    if (std::abs(glm::determinant(axes)) < 1e-9f) return std::nullopt;
    const glm::mat3 inv = glm::inverse(axes);
    const glm::vec3 o = inv * (origin - center);
    const glm::vec3 d = inv * dir;
    float near = 0.0f, far = 1e30f;
    for (int i = 0; i < 3; ++i) {
      if (std::abs(d[i]) < 1e-12f) {
        if (std::abs(o[i]) > extents[i]) return std::nullopt;
        continue;
      }
      float t0 = (-extents[i] - o[i]) / d[i];
      float t1 = (extents[i] - o[i]) / d[i];
      if (t0 > t1) std::swap(t0, t1);
      near = std::max(near, t0);
      far = std::min(far, t1);
      if (near > far) return std::nullopt;
    }
    return near;
  }
  // A rough size on screen: the area of the pixel box around the projected corners.
  float ScreenArea(const SceneView& view) const {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int k = 0; k < 8; ++k) {
      const glm::vec3 corner(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
      const std::optional<glm::vec2> p = view.Project(center + axes * (corner * extents));
      if (!p) return 0.0f;
      lo = glm::min(lo, *p);
      hi = glm::max(hi, *p);
    }
    return (hi.x - lo.x) * (hi.y - lo.y);
  }
};

// Every part drawn by the buildings of the level model "LevelParent/<level>" that taps can meet:
// renderers on active nodes, not a ship parked on a building, not on the layer taps pass through,
// not inside a piece that takes taps of its own (a node below the building with a collider on a
// layer taps reach).
inline std::vector<DrawnPart> DrawnBuildingParts(const nlohmann::json& dump, const std::string& level) {
  constexpr int kIgnoreTapLayer = 2;
  const std::string prefix = "LevelParent/" + level + "/";
  std::map<std::string, const nlohmann::json*> byPath;
  for (const auto& scene : dump["scenes"]) {
    for (const auto& node : scene["nodes"]) {
      const std::string path = node["path"];
      if (path.rfind(prefix, 0) == 0) byPath[path] = &node;
    }
  }
  const auto ownTapTarget = [](const nlohmann::json& node) {
    if (node["layer"].get<int>() == kIgnoreTapLayer) return false;
    for (const auto& c : node["components"]) {
      const std::string type = c["type"];
      if (type == "BoxCollider" || type == "SphereCollider") return true;
    }
    return false;
  };
  std::vector<DrawnPart> parts;
  for (const auto& [path, node] : byPath) {
    const nlohmann::json* renderer = FindComponent(*node, "MeshRenderer");
    if (renderer == nullptr || !renderer->contains("worldBox") || (*node)["tag"] == "Spaceship") continue;
    if ((*node)["layer"].get<int>() == kIgnoreTapLayer) continue;  // taps pass through it
    const std::size_t idEnd = path.find('/', prefix.size());
    if (idEnd == std::string::npos) continue;  // a building's own node draws nothing
    bool inOwnTarget = false;
    for (std::size_t cut = path.size(); cut > idEnd && !inOwnTarget; cut = path.rfind('/', cut - 1)) {
      const auto it = byPath.find(path.substr(0, cut));
      inOwnTarget = it != byPath.end() && ownTapTarget(*it->second);
    }
    if (inOwnTarget) continue;
    const nlohmann::json& box = (*renderer)["worldBox"];
    DrawnPart part;
    part.building = path.substr(prefix.size(), idEnd - prefix.size());
    part.underTip = path.compare(idEnd, 5, "/Tip/") == 0;
    part.center = Vec3Of(box["center"]);
    part.axes = glm::mat3(Vec3Of(box["axes"][0]), Vec3Of(box["axes"][1]), Vec3Of(box["axes"][2]));
    part.extents = Vec3Of(box["extents"]);
    parts.push_back(part);
  }
  return parts;
}

// The building the player sees at `pixel`: the one whose drawn part the eye's ray meets first.
inline std::optional<std::string> BuildingSeenAt(const std::vector<DrawnPart>& parts, const SceneView& view,
                                                 glm::vec2 pixel) {
  const glm::vec3 dir = view.Through(pixel);
  std::optional<std::string> seen;
  float nearest = 1e30f;
  for (const DrawnPart& part : parts) {
    const std::optional<float> t = part.Hit(view.eye, dir);
    if (t && *t < nearest) {
      nearest = *t;
      seen = part.building;
    }
  }
  return seen;
}

// The screen's rectangle (in pixels from the bottom-left) that a screen-space UI node covers.
struct PixelRect {
  glm::vec2 lo{0.0f}, hi{0.0f};
  bool Contains(glm::vec2 p) const { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; }
};

inline std::optional<PixelRect> UiRectOf(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json* canvas = FindNode(dump, "Canvas");
  const nlohmann::json* node = FindNode(dump, path);
  if (canvas == nullptr || node == nullptr || (*node)["screen"].is_null()) return std::nullopt;
  const nlohmann::json* canvasRect = FindComponent(*canvas, "RectTransform");
  const nlohmann::json* rect = FindComponent(*node, "RectTransform");
  if (canvasRect == nullptr || rect == nullptr) return std::nullopt;
  const float scale = dump["screen"][0].get<float>() / (*canvasRect)["size"][0].get<float>();
  const glm::vec2 centre((*node)["screen"][0].get<float>(), (*node)["screen"][1].get<float>());
  const glm::vec2 half = glm::vec2((*rect)["size"][0].get<float>(), (*rect)["size"][1].get<float>()) * scale * 0.5f;
  return PixelRect{centre - half, centre + half};
}

// The part of the screen the main screen's UI leaves to the 3-D scene: between the bottom bar and
// the wallet and progress rows at the top, outside the side buttons' columns.
struct FreeScreen {
  PixelRect band;
  std::vector<PixelRect> sides;

  static FreeScreen Of(const nlohmann::json& dump) {
    FreeScreen free;
    const glm::vec2 screen(dump["screen"][0].get<float>(), dump["screen"][1].get<float>());
    free.band = {{0.0f, 0.0f}, screen};
    if (const auto bottom = UiRectOf(dump, "Canvas/BottomBtn")) free.band.lo.y = bottom->hi.y;
    for (const char* top : {"Canvas/Assets", "Canvas/LevelProgress"}) {
      if (const auto r = UiRectOf(dump, top)) free.band.hi.y = std::min(free.band.hi.y, r->lo.y);
    }
    for (const char* side : {"Canvas/HandleBtn", "Canvas/RandomEvents"}) {
      if (const auto r = UiRectOf(dump, side)) free.sides.push_back(*r);
    }
    return free;
  }
  bool Contains(glm::vec2 p) const {
    if (!band.Contains(p)) return false;
    return std::none_of(sides.begin(), sides.end(), [p](const PixelRect& r) { return r.Contains(p); });
  }
};

// The tip markers bob up and down by this much about their rest; seen at one moment, a marker may
// lie anywhere twice as far up or down a moment later.
inline constexpr float kMarkerBob = 0.25f;

// The parts with every tip marker's part grown to the upright box it sweeps while it bobs.
inline std::vector<DrawnPart> WithMarkersSwept(std::vector<DrawnPart> parts) {
  for (DrawnPart& part : parts) {
    if (!part.underTip) continue;
    glm::vec3 half(0.0f);
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) half[row] += std::abs(part.axes[col][row]) * part.extents[col];
    }
    part.axes = glm::mat3(1.0f);
    part.extents = half + glm::vec3(0.0f, 2.0f * kMarkerBob, 0.0f);
  }
  return parts;
}

// A pixel where the player sees `id`, wherever the markers are in their bob, and nothing of the
// UI: its drawn centre when that shows it, else the middle of one of its parts, largest on screen
// first (the marker aside).
inline std::optional<glm::vec2> WhereSeen(const std::string& id, const std::vector<DrawnPart>& parts,
                                          const SceneView& view, const FreeScreen& free) {
  const std::vector<DrawnPart> swept = WithMarkersSwept(parts);
  std::vector<const DrawnPart*> own;
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const DrawnPart& part : parts) {
    if (part.building != id) continue;
    own.push_back(&part);
    for (int k = 0; k < 8; ++k) {
      const glm::vec3 corner(k & 1 ? 1.0f : -1.0f, k & 2 ? 1.0f : -1.0f, k & 4 ? 1.0f : -1.0f);
      const glm::vec3 p = part.center + part.axes * (corner * part.extents);
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  if (own.empty()) return std::nullopt;
  std::sort(own.begin(), own.end(),
            [&view](const DrawnPart* a, const DrawnPart* b) { return a->ScreenArea(view) > b->ScreenArea(view); });
  std::vector<glm::vec3> candidates = {(lo + hi) * 0.5f};
  for (const DrawnPart* part : own) {
    if (!part->underTip) candidates.push_back(part->center);
  }
  for (const glm::vec3& c : candidates) {
    const std::optional<glm::vec2> pixel = view.Project(c);
    if (!pixel || !free.Contains(*pixel)) continue;
    if (BuildingSeenAt(parts, view, *pixel) == id && BuildingSeenAt(swept, view, *pixel) == id) return pixel;
  }
  return std::nullopt;
}

}  // namespace dy::e2e
