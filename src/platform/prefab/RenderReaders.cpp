/*
 * Fills the drawing, light, camera and animation components from template JSON.
 * RegisterRenderReaders hands the readers to the library under their type names, and the library
 * runs one for each matching component entry while it builds a template. Most values are read with
 * the component's current value as the fallback, so the defaults live in the component classes.
 * Bad values end in PrefabFields::Fail, which the code relies on never to return.
 */
#include <nlohmann/json.hpp>

#include "platform/prefab/EngineReaders.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/render/Animation.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Skybox.h"

namespace dy {

namespace {

// Takes either a primitive's name or a whole mesh object. The lines after each Fail use the value
// just tested, so they depend on Fail leaving the function.
std::shared_ptr<const Mesh> ReadMesh(const PrefabFields& f) {
  const nlohmann::json& mesh = f.Raw("mesh");
  if (mesh.is_string()) {
    const auto type = Primitives::Parse(mesh.get<std::string>());
    if (!type) {
      f.Fail("mesh",
             "expected one of \"box\", \"sphere\", \"cylinder\", \"cone\", \"torus\", \"capsule\", \"plane\", got \"" +
                 mesh.get<std::string>() + "\"");
    }
    return Primitives::Get(*type);
  }
  if (!mesh.is_object()) f.Fail("mesh", "expected a primitive name or a mesh object");
  std::string error;
  auto data = Mesh::FromJson(mesh, &error);
  if (!data) f.Fail("mesh", error.empty() ? "not a valid mesh" : error);
  return data;
}

// Adds its component itself, unlike the readers registered with a type, because the renderer takes
// its mesh when it is constructed. The mesh is read first, so a bad one fails before the node
// gains a renderer.
void ReadMeshRenderer(Node& node, const PrefabFields& f) {
  auto& r = node.AddComponent<MeshRenderer>(ReadMesh(f));
  if (f.Has("material") && f.Has("materials")) f.Fail("materials", "give \"material\" or \"materials\", not both");
  if (auto material = f.GetMaterial("material")) r.SetSharedMaterial(std::move(material));
  if (f.Has("materials")) {
    auto materials = f.GetMaterials("materials");
    // An empty list is refused; leaving out both material fields is allowed and keeps the
    // renderer's own material.
    if (materials.empty()) f.Fail("materials", "expected at least one material");
    r.SetSharedMaterials(std::move(materials));
  }
}

// The points come from "positions" or from "start" and "end"; mixing the two is refused because
// neither would clearly win.
void ReadLineRenderer(LineRenderer& c, const PrefabFields& f) {
  if (f.Has("positions") && (f.Has("start") || f.Has("end")))
    f.Fail("positions", "give \"positions\" or \"start\"/\"end\", not both");
  std::vector<glm::vec3> points;
  if (f.Has("positions")) {
    const auto rows = f.Rows("positions", 3);
    if (rows.size() < 2) f.Fail("positions", "expected at least 2 points");
    for (const auto& row : rows) points.emplace_back(row[0], row[1], row[2]);
  } else {
    // Either end may be left out and then keeps the component's own point. Both are read before
    // the count changes below.
    points = {f.Get("start", c.GetPosition(0)), f.Get("end", c.GetPosition(1))};
  }
  // The count is set first so that each index written in the loop exists.
  c.SetPositionCount(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) c.SetPosition(static_cast<int>(i), points[i]);
  // "width" serves both ends and the specific fields override it: width 2 with startWidth 1 gives
  // 1 and 2. With startWidth 3 alone the end keeps its own default, which is why the end asks
  // whether "width" was given.
  const float width = f.Get("width", c.startWidth);
  c.startWidth = f.Get("startWidth", width);
  c.endWidth = f.Get("endWidth", f.Has("width") ? width : c.endWidth);
  if (c.startWidth < 0.0f || c.endWidth < 0.0f) f.Fail("width", "expected a width of 0 or more");
  // The same rule as for the widths: "color" covers both ends, and without it the end colour does
  // not pick up the start's default.
  const glm::vec4 color = f.Color("color", c.startColor);
  c.startColor = f.Color("startColor", color);
  c.endColor = f.Color("endColor", f.Has("color") ? color : c.endColor);
  c.useWorldSpace = f.Get("worldSpace", c.useWorldSpace);
  if (auto material = f.GetMaterial("material")) c.material = std::move(material);
}

// A number, or [min, max] for a random pick between them.
void ReadRange(const PrefabFields& f, std::string_view key, float& lo, float& hi) {
  if (!f.Has(key)) return;
  if (f.Raw(key).is_number()) {
    lo = hi = f.Require<float>(key);
    return;
  }
  const glm::vec2 range = f.Require<glm::vec2>(key);
  if (range.x > range.y) f.Fail(key, "expected [min, max] with min <= max");
  lo = range.x;
  hi = range.y;
}

void ReadParticleSystem(ParticleSystem& c, const PrefabFields& f) {
  auto& main = c.main;
  main.loop = f.Get("loop", main.loop);
  main.duration = f.Get("duration", main.duration);
  // The checks in this reader run on the final value, whether it came from the template or from
  // the component's default.
  if (main.duration <= 0.0f) f.Fail("duration", "expected a duration above 0");
  main.playOnAwake = f.Get("playOnAwake", main.playOnAwake);
  main.maxParticles = f.Get("maxParticles", main.maxParticles);
  if (main.maxParticles < 1) f.Fail("maxParticles", "expected at least 1");
  ReadRange(f, "lifetime", main.startLifetimeMin, main.startLifetimeMax);
  ReadRange(f, "speed", main.startSpeedMin, main.startSpeedMax);
  ReadRange(f, "size", main.startSizeMin, main.startSizeMax);
  // Checking the lower bound is enough, since ReadRange has already refused a maximum below it.
  if (main.startLifetimeMin <= 0.0f) f.Fail("lifetime", "expected a lifetime above 0");
  main.startColor = f.Color("color", main.startColor);
  main.gravityModifier = f.Get("gravity", main.gravityModifier);
  main.drag = f.Get("drag", main.drag);
  main.simulationSpace =
      f.Enum("space", {{"local", ParticleSpace::Local}, {"world", ParticleSpace::World}}, main.simulationSpace);
  main.useUnscaledTime = f.Get("unscaledTime", main.useUnscaledTime);
  main.stopAction = f.Enum("stopAction",
                           {{"none", ParticleStopAction::None},
                            {"disable", ParticleStopAction::Disable},
                            {"destroy", ParticleStopAction::Destroy},
                            {"callback", ParticleStopAction::Callback}},
                           main.stopAction);

  c.emission.enabled = f.Get("emission", c.emission.enabled);
  c.emission.rateOverTime = f.Get("rate", c.emission.rateOverTime);
  if (c.emission.rateOverTime < 0.0f) f.Fail("rate", "expected a rate of 0 or more");
  for (const auto& row : f.Rows("bursts", 2)) {
    // Rows hold floats, so a whole count is proved by a round trip through int: 20 comes back
    // equal, while 2.5 becomes 2 and is refused.
    if (row[1] < 0.0f || row[1] != static_cast<float>(static_cast<int>(row[1])))
      f.Fail("bursts", "expected [time, whole count]");
    c.emission.bursts.push_back({row[0], static_cast<int>(row[1])});
  }

  c.shape.shape = f.Enum(
      "shape", {{"point", EmitShape::Point}, {"sphere", EmitShape::Sphere}, {"cone", EmitShape::Cone}}, c.shape.shape);
  c.shape.radius = f.Get("radius", c.shape.radius);
  c.shape.angle = f.Get("angle", c.shape.angle);
  c.shape.direction = f.Get("direction", c.shape.direction);

  // Each row is one key: the first number is its place in the lifetime, the other four are the
  // colour with alpha last.
  for (const auto& row : f.Rows("colorOverLifetime", 5)) {
    c.overLifetime.color.push_back({row[0], glm::vec4(row[1], row[2], row[3], row[4])});
  }
  for (const auto& row : f.Rows("sizeOverLifetime", 2)) c.overLifetime.size.push_back({row[0], row[1]});
  if (auto material = f.GetMaterial("material")) c.material = std::move(material);
}

// Builds a clip from a few numbers instead of keys. Each preset reads only its own fields, so
// "period" belongs to "bob" and "duration" to "popIn".
std::shared_ptr<AnimationClip> ReadPreset(const PrefabFields& f) {
  const std::string preset = f.Require<std::string>("preset");
  if (preset == "spin") {
    const glm::vec3 axis = f.Get("axis", glm::vec3(0, 1, 0));
    // Normalizing an axis of almost no length would divide by nearly zero.
    if (glm::length(axis) < 1e-6f) f.Fail("axis", "expected a non-zero axis");
    // The sign decides the direction and the size decides the length: 90 gives a turn of 360
    // degrees in 4 seconds, -180 gives -360 degrees in 2. Zero is refused, as the length would be
    // a division by zero.
    const float dps = f.Get("degreesPerSecond", 90.0f);
    if (dps == 0.0f) f.Fail("degreesPerSecond", "expected a non-zero turning speed");
    // One whole turn per loop, so the loop has no seam.
    return AnimationClip::Spin(glm::normalize(axis) * (dps > 0.0f ? 360.0f : -360.0f), 360.0f / std::abs(dps));
  }
  if (preset == "bob") {
    const float period = f.Get("period", 2.0f);
    if (period <= 0.0f) f.Fail("period", "expected a period above 0");
    return AnimationClip::Bob(f.Get("amplitude", 0.25f), period);
  }
  if (preset == "popIn") {
    const float duration = f.Get("duration", 0.4f);
    if (duration <= 0.0f) f.Fail("duration", "expected a duration above 0");
    return AnimationClip::PopIn(duration);
  }
  // No return follows, because Fail does not come back.
  f.Fail("preset", "expected one of \"spin\", \"bob\", \"popIn\", got \"" + preset + "\"");
}

// Builds a clip from explicit tracks. Errors inside a track are raised on `t` and not on `f`, so
// that the message points at that track.
std::shared_ptr<AnimationClip> ReadKeyedClip(const PrefabFields& f) {
  auto clip = std::make_shared<AnimationClip>();
  clip->length = f.Require<float>("length");
  if (clip->length <= 0.0f) f.Fail("length", "expected a length above 0");
  clip->relative = f.Get("relative", clip->relative);
  for (const PrefabFields& t : f.Objects("tracks")) {
    AnimationTrack track;
    track.path = t.Get<std::string>("path", "");
    track.property = t.Enum(
        "property",
        {{"position", AnimProperty::Position}, {"rotation", AnimProperty::EulerAngles}, {"scale", AnimProperty::Scale}},
        track.property);
    // A row is [time, x, y, z], with the three values used for whichever property the track moves.
    for (const auto& row : t.Rows("keys", 4)) {
      // Equal times pass, so 0, 1, 1, 2 is accepted and can make a jump; 0, 2, 1 is refused.
      if (!track.keys.empty() && row[0] < track.keys.back().time) t.Fail("keys", "expected keys in time order");
      track.keys.push_back({row[0], glm::vec3(row[1], row[2], row[3])});
    }
    if (track.keys.empty()) t.Fail("keys", "expected at least one key");
    clip->tracks.push_back(std::move(track));
  }
  if (clip->tracks.empty()) f.Fail("tracks", "expected at least one track");
  return clip;
}

void ReadAnimation(Animation& c, const PrefabFields& f) {
  for (const PrefabFields& entry : f.Objects("clips")) {
    // The presence of "preset" alone picks the form. Name and wrap are then applied on top in both
    // cases.
    auto clip = entry.Has("preset") ? ReadPreset(entry) : ReadKeyedClip(entry);
    clip->name = entry.Get<std::string>("name", clip->name);
    clip->wrap = entry.Enum("wrap",
                            {{"once", AnimWrap::Once},
                             {"loop", AnimWrap::Loop},
                             {"pingPong", AnimWrap::PingPong},
                             {"clampForever", AnimWrap::ClampForever}},
                            clip->wrap);
    // Speed belongs to the state that AddClip returns, not to the clip, so it is set after the
    // clip has been added.
    const float speed = entry.Get("speed", 1.0f);
    c.AddClip(clip, clip->name).speed = speed;
  }
  c.playAutomatically = f.Get("playAutomatically", c.playAutomatically);
  // Must follow the loop over the clips, since the name is looked up among those already added.
  if (f.Has("defaultClip")) {
    c.defaultClip = f.Require<std::string>("defaultClip");
    if (c.GetState(c.defaultClip) == nullptr) f.Fail("defaultClip", "no clip named \"" + c.defaultClip + "\"");
  }
}

// For colours without transparency: the fallback gets an alpha of 1 to fit the four-part reader,
// and the alpha of the result is dropped.
glm::vec3 Rgb(const PrefabFields& f, std::string_view key, glm::vec3 fallback) {
  return glm::vec3(f.Color(key, glm::vec4(fallback, 1.0f)));
}

}  // namespace

// The strings are the "type" values written in templates, so changing one makes existing files
// name an unknown component.
void RegisterRenderReaders(PrefabLibrary& library) {
  library.RegisterComponent("MeshRenderer", ReadMeshRenderer);
  library.RegisterComponent<LineRenderer>("LineRenderer", ReadLineRenderer);
  library.RegisterComponent<ParticleSystem>("ParticleSystem", ReadParticleSystem);
  library.RegisterComponent<Animation>("Animation", ReadAnimation);
  library.RegisterComponent<Light>("Light", [](Light& c, const PrefabFields& f) {
    c.color = Rgb(f, "color", c.color);
    c.intensity = f.Get("intensity", c.intensity);
    c.ambient = Rgb(f, "ambient", c.ambient);
  });
  library.RegisterComponent<Camera>("Camera", [](Camera& c, const PrefabFields& f) {
    c.fieldOfView = f.Get("fieldOfView", c.fieldOfView);
    // Both limits are excluded: 0 and 180 themselves are refused.
    if (c.fieldOfView <= 0.0f || c.fieldOfView >= 180.0f) f.Fail("fieldOfView", "expected an angle between 0 and 180");
    c.nearClip = f.Get("nearClip", c.nearClip);
    c.farClip = f.Get("farClip", c.farClip);
    // Both planes are read before they are compared, so a template that gives only "nearClip" is
    // checked against the default far plane. Either mistake is reported under "farClip".
    if (c.nearClip <= 0.0f || c.farClip <= c.nearClip) f.Fail("farClip", "expected 0 < nearClip < farClip");
    c.orthographic = f.Get("orthographic", c.orthographic);
    c.orthographicSize = f.Get("orthographicSize", c.orthographicSize);
    c.clearColor = f.Color("clearColor", c.clearColor);
    // Read as a signed number so that -1, also the default, becomes all 32 bits set, one for each
    // layer from 0 to 31. A mask of 5 sets the bits of layers 0 and 2.
    const int mask = f.Get("cullingMask", -1);
    c.cullingMask = static_cast<unsigned>(mask);
  });
  // The result is stored even when it is null, whereas the other readers here keep their own
  // material in that case.
  library.RegisterComponent<Skybox>("Skybox",
                                    [](Skybox& c, const PrefabFields& f) { c.material = f.GetMaterial("material"); });
  library.RegisterComponent<BoundsRenderer>("BoundsRenderer", [](BoundsRenderer& c, const PrefabFields& f) {
    // Templates give the full size but the bounds are built from half of it: (2, 4, 6) is stored
    // as (1, 2, 3). A missing size or center is taken from the component's present bounds.
    const glm::vec3 size = f.Get("size", c.GetLocalBounds().Size());
    c.SetLocalBounds({f.Get("center", c.GetLocalBounds().center), size * 0.5f});
  });
}

}  // namespace dy
