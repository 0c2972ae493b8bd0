/*
 * Checks how component fields written in JSON arrive in loaded prefab templates, and how mistakes
 * in them are reported. Two tables feed two parameterised tests. A row of kGood holds a whole
 * template and a check that runs on the loaded node; a row of kBad holds only the component list
 * and the one problem line it must cause. Both tests write t.json through the fixture, call Load
 * and then look at the library, so the files have to be written before Load. The bad case also
 * loads a sound neighbour, to show that one refused file does not stop the others.
 */
#include <functional>

#include <glm/gtc/epsilon.hpp>
#include <nlohmann/json.hpp>

#include "PrefabFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Animation.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace dy::test {
namespace {

// The comparison is per component with an absolute tolerance of 1e-4, and all components must
// pass. The first argument's type picks the overload, which also decides how many numbers the
// braced list beside it must hold.
bool Near(glm::vec4 a, glm::vec4 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }
bool Near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }
bool Near(glm::vec2 a, glm::vec2 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// Looks on the given node only, so a check reaches a child's component by calling Find first. A
// missing component throws instead of using ASSERT_NE, because the ASSERT macros return without a
// value and cannot be used in a function that returns one. GoogleTest reports the exception as a
// failure of that one case.
template <class T>
const T& One(const Node& node) {
  const T* c = node.GetComponent<T>();
  if (c == nullptr) throw std::runtime_error("component missing");
  return *c;
}

// The components text is pasted in unchecked as the value of "components", so a row can also pass
// something that is not a list, as the {"type": "Light"} row does. The expected line is compared
// as a whole, including the file name and the path to the field.
struct BadCase {
  const char* components;  // the "components" list of template "t"
  const char* line;        // the one log line expected
};

// The check returns void, which lets it use the ASSERT macros. A failed ASSERT leaves only the
// check, not the test that called it.
struct GoodCase {
  const char* label;
  const char* templ;  // the whole template "t"
  std::function<void(const Node&)> check;
};

// Labels become test names through CaseName, so two labels must still differ once spaces and
// punctuation have turned into underscores. A row need not check each field it sets: the test also
// demands an empty problem list, so a field that gets reported fails the row anyway.
const GoodCase kGood[] = {
    {"MeshRenderer primitive and inline material",
     R"({"components": [{"type": "MeshRenderer", "mesh": "sphere", "material": {"shader": "unlit", "color": [1, 0, 0], "blend": "additive"}}]})",
     [](const Node& n) {
       const auto& r = One<MeshRenderer>(n);
       // The mesh handles are compared, not their vertices, so the name "sphere" has to give the
       // shared primitive itself.
       EXPECT_EQ(r.GetMesh(), Primitives::Get(PrimitiveType::Sphere));
       const auto m = r.GetSharedMaterial(0);
       EXPECT_EQ(m->shader, ShaderKind::Unlit);
       EXPECT_EQ(m->blend, BlendMode::Additive);
       // Three numbers are enough for a colour; the missing alpha becomes 1.
       EXPECT_TRUE(Near(m->color, {1, 0, 0, 1}));
     }},
    {"MeshRenderer inline mesh and two slots",
     R"({"components": [{"type": "MeshRenderer", "mesh": {"positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2]},
         "materials": [{"color": "#00ff00"}, {"smoothness": 0.9}]}]})",
     [](const Node& n) {
       const auto& r = One<MeshRenderer>(n);
       EXPECT_EQ(r.GetMesh()->vertices.size(), 3u);
       // Stops here if a slot is missing, since the lines below read slots 0 and 1.
       ASSERT_EQ(r.GetMaterialCount(), 2);
       EXPECT_TRUE(Near(r.GetSharedMaterial(0)->color, {0, 1, 0, 1}));
       EXPECT_FLOAT_EQ(r.GetSharedMaterial(1)->smoothness, 0.9f);
     }},
    {"LineRenderer two points",
     R"({"components": [{"type": "LineRenderer", "start": [0, 1, 0], "end": [0, 5, 2], "width": 0.3, "color": [1, 1, 0, 0.5], "worldSpace": false}]})",
     [](const Node& n) {
       const auto& l = One<LineRenderer>(n);
       // "start" and "end" are the short form of a two-point list, so they land as positions 0 and
       // 1.
       ASSERT_EQ(l.GetPositionCount(), 2);
       EXPECT_TRUE(Near(l.GetPosition(1), {0, 5, 2}));
       EXPECT_FLOAT_EQ(l.startWidth, 0.3f);
       // A single "width" sets both ends, just as the single "color" reaches endColor below.
       EXPECT_FLOAT_EQ(l.endWidth, 0.3f);
       EXPECT_TRUE(Near(l.endColor, {1, 1, 0, 0.5f}));
       EXPECT_FALSE(l.useWorldSpace);
     }},
    {"LineRenderer point list",
     R"({"components": [{"type": "LineRenderer", "positions": [[0,0,0], [1,0,0], [1,1,0]], "startWidth": 0.2, "endWidth": 0}]})",
     [](const Node& n) {
       const auto& l = One<LineRenderer>(n);
       ASSERT_EQ(l.GetPositionCount(), 3);
       EXPECT_TRUE(Near(l.GetPosition(2), {1, 1, 0}));
       EXPECT_FLOAT_EQ(l.endWidth, 0.0f);
     }},
    {"ParticleSystem",
     R"({"components": [{"type": "ParticleSystem", "loop": false, "duration": 1.5, "rate": 0, "bursts": [[0, 12], [0.5, 3]],
         "lifetime": [0.5, 1.0], "speed": 4, "size": 0.2, "color": [1, 0.5, 0, 1], "colorOverLifetime": [[0, 1,1,1,1], [1, 1,1,1,0]],
         "sizeOverLifetime": [[0, 1], [1, 0]], "shape": "sphere", "radius": 0.4, "gravity": 0.5, "space": "world",
         "stopAction": "disable", "playOnAwake": false, "maxParticles": 64}]})",
     [](const Node& n) {
       const auto& p = One<ParticleSystem>(n);
       EXPECT_FALSE(p.main.loop);
       EXPECT_FLOAT_EQ(p.main.duration, 1.5f);
       EXPECT_FLOAT_EQ(p.emission.rateOverTime, 0.0f);
       // Each burst is a [time, count] pair, so [0.5, 3] means 3 particles at 0.5 seconds.
       ASSERT_EQ(p.emission.bursts.size(), 2u);
       EXPECT_EQ(p.emission.bursts[0].count, 12);
       EXPECT_FLOAT_EQ(p.emission.bursts[1].time, 0.5f);
       // A pair gives the minimum and maximum. The plain number given for "speed" fills both, so 4
       // becomes 4 to 4.
       EXPECT_FLOAT_EQ(p.main.startLifetimeMin, 0.5f);
       EXPECT_FLOAT_EQ(p.main.startLifetimeMax, 1.0f);
       EXPECT_FLOAT_EQ(p.main.startSpeedMin, 4.0f);
       EXPECT_FLOAT_EQ(p.main.startSpeedMax, 4.0f);
       ASSERT_EQ(p.overLifetime.color.size(), 2u);
       // A colour key is its time followed by r, g, b and a: [1, 1,1,1,0] is white with alpha 0 at
       // time 1.
       EXPECT_FLOAT_EQ(p.overLifetime.color[1].value.a, 0.0f);
       ASSERT_EQ(p.overLifetime.size.size(), 2u);
       EXPECT_EQ(p.shape.shape, EmitShape::Sphere);
       EXPECT_EQ(p.main.simulationSpace, ParticleSpace::World);
       EXPECT_EQ(p.main.stopAction, ParticleStopAction::Disable);
       EXPECT_FALSE(p.main.playOnAwake);
       EXPECT_EQ(p.main.maxParticles, 64);
     }},
    {"Animation presets and keys",
     R"({"components": [{"type": "Animation", "playAutomatically": false, "defaultClip": "Hover", "clips": [
         {"name": "Turn", "preset": "spin", "axis": [0, 2, 0], "degreesPerSecond": 180},
         {"name": "Hover", "preset": "bob", "amplitude": 0.5, "period": 3, "speed": 2},
         {"name": "Grow", "preset": "popIn", "duration": 0.25},
         {"name": "Slide", "length": 2, "wrap": "pingPong", "tracks": [{"path": "Arm", "property": "position", "keys": [[0, 0,0,0], [2, 1,0,0]]}]}]}]})",
     [](const Node& n) {
       // One returns a const reference, and the cast lets the check call accessors that are not
       // const. The check itself assigns nothing.
       auto& a = const_cast<Animation&>(One<Animation>(n));
       EXPECT_FALSE(a.playAutomatically);
       EXPECT_EQ(a.defaultClip, "Hover");
       ASSERT_EQ(a.GetClipCount(), 4);
       const AnimationState* turn = a.GetState("Turn");
       ASSERT_NE(turn, nullptr);
       EXPECT_FLOAT_EQ(turn->GetLength(), 2.0f);  // one whole turn at 180 degrees a second
       // The axis was given as [0, 2, 0], yet the last key is 360 and not 720, so only the
       // direction of the axis counts and its length is dropped: 180 degrees a second for 2
       // seconds.
       EXPECT_TRUE(Near(turn->GetClip().tracks[0].keys.back().value, {0, 360, 0}));
       // The speed belongs to the animation state, not to the clip the state plays.
       EXPECT_FLOAT_EQ(a.GetState("Hover")->speed, 2.0f);
       // "Grow" gives no "wrap", so this value comes from the popIn preset.
       EXPECT_EQ(a.GetState("Grow")->wrap, AnimWrap::Once);
       const AnimationState* slide = a.GetState("Slide");
       EXPECT_EQ(slide->wrap, AnimWrap::PingPong);
       EXPECT_EQ(slide->GetClip().tracks[0].path, "Arm");
       // A position key is its time followed by x, y and z, so [2, 1,0,0] gives the value (1, 0,
       // 0) at 2 seconds.
       EXPECT_TRUE(Near(slide->GetClip().tracks[0].keys[1].value, {1, 0, 0}));
     }},
    {"Light and Camera",
     R"({"components": [{"type": "Light", "color": [1, 0.5, 0.25], "intensity": 2, "ambient": "#333333"},
                        {"type": "Camera", "fieldOfView": 40, "farClip": 500, "clearColor": [0, 0, 0, 1]}]})",
     [](const Node& n) {
       const auto& l = One<Light>(n);
       EXPECT_TRUE(Near(l.color, {1, 0.5f, 0.25f}));
       EXPECT_FLOAT_EQ(l.intensity, 2.0f);
       // Hex colours are read per channel: 0x33 is 51, and 51 / 255 is 0.2. The ambient colour has
       // no alpha, so it is compared as three numbers.
       EXPECT_TRUE(Near(l.ambient, glm::vec3(0x33 / 255.0f)));
       const auto& c = One<Camera>(n);
       EXPECT_FLOAT_EQ(c.fieldOfView, 40.0f);
       EXPECT_FLOAT_EQ(c.farClip, 500.0f);
     }},
    {"Colliders and body",
     R"({"components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [2, 3, 4], "isTrigger": true},
                        {"type": "SphereCollider", "radius": 1.5}, {"type": "Rigidbody", "isKinematic": true}]})",
     [](const Node& n) {
       const auto& b = One<BoxCollider>(n);
       EXPECT_TRUE(Near(b.center, {0, 1, 0}));
       EXPECT_TRUE(Near(b.size, {2, 3, 4}));
       EXPECT_TRUE(b.isTrigger);
       EXPECT_FLOAT_EQ(One<SphereCollider>(n).radius, 1.5f);
       // The sphere leaves "isTrigger" out and must stay solid, even though the box before it on
       // the same node is a trigger.
       EXPECT_FALSE(One<SphereCollider>(n).isTrigger);
       EXPECT_TRUE(One<Rigidbody>(n).isKinematic);
     }},
    {"AudioSource keeps the clip name without a resolver",
     R"({"components": [{"type": "AudioSource", "clip": "money", "volume": 0.5, "loop": true, "channel": "music", "playOnEnable": true}]})",
     [](const Node& n) {
       const auto& s = One<AudioSource>(n);
       // The clip must exist even though nothing has resolved it, because it carries the name that
       // the next line reads.
       ASSERT_NE(s.GetClip(), nullptr);
       EXPECT_EQ(s.GetClip()->name, "money");
       EXPECT_FLOAT_EQ(s.GetVolume(), 0.5f);
       EXPECT_TRUE(s.GetLoop());
       EXPECT_EQ(s.GetChannel(), AudioChannel::Music);
       EXPECT_TRUE(s.playOnEnable);
     }},
    {"RectTransform under a sized parent",
     R"({"components": [{"type": "RectTransform", "sizeDelta": [400, 200]}],
         "children": [{"name": "Icon", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                       "pivot": [0, 1], "sizeDelta": [50, 60], "anchoredPosition": [10, 20]}]},
                      {"name": "Fill", "components": [{"type": "RectTransform", "stretch": [5, 6, 7, 8]}]}]})",
     [](const Node& n) {
       // Both anchors are at the parent's lower-left corner. A 400 by 200 parent with a centred
       // pivot has that corner at (-200, -100); adding the anchored position (10, 20) gives (-190,
       // -80). The icon's own size does not enter, since the node's position is that of its pivot.
       const auto& r = One<RectTransform>(*n.Find("Icon"));
       EXPECT_TRUE(Near(r.GetAnchorMin(), {0, 0}));
       EXPECT_TRUE(Near(r.GetPivot(), {0, 1}));
       EXPECT_TRUE(Near(r.GetSizeDelta(), {50, 60}));
       EXPECT_TRUE(Near(r.GetAnchoredPosition(), {10, 20}));
       // The parent's lower-left corner is at (-200, -100).
       EXPECT_TRUE(Near(glm::vec2(n.Find("Icon")->GetLocalPosition()), {-190, -80}));
       const auto& fill = One<RectTransform>(*n.Find("Fill"));
       EXPECT_TRUE(Near(fill.GetAnchorMax(), {1, 1}));
       // "stretch" holds insets from the parent's edges, so the size relative to the anchors is
       // negative: 5 + 7 gives -12 across and 6 + 8 gives -14 upwards. The first and third numbers
       // belong to one axis, the second and fourth to the other.
       EXPECT_TRUE(Near(fill.GetSizeDelta(), {-12, -14}));
     }},
    {"Canvas, scaler and group",
     R"({"components": [{"type": "Canvas", "renderMode": "world", "sortingOrder": 3, "overrideSorting": true},
                        {"type": "CanvasScaler", "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
                        {"type": "CanvasGroup", "alpha": 0.25, "interactable": false, "blocksRaycasts": false}]})",
     [](const Node& n) {
       const auto& c = One<Canvas>(n);
       EXPECT_EQ(c.renderMode, CanvasRenderMode::WorldSpace);
       EXPECT_EQ(c.sortingOrder, 3);
       EXPECT_TRUE(c.overrideSorting);
       EXPECT_TRUE(Near(One<CanvasScaler>(n).referenceResolution, {720, 1280}));
       EXPECT_FLOAT_EQ(One<CanvasScaler>(n).matchWidthOrHeight, 0.5f);
       EXPECT_FLOAT_EQ(One<CanvasGroup>(n).alpha, 0.25f);
       EXPECT_FALSE(One<CanvasGroup>(n).interactable);
       EXPECT_FALSE(One<CanvasGroup>(n).blocksRaycasts);
     }},
    {"Image keeps the sprite name without a resolver",
     R"({"components": [{"type": "Image", "sprite": "ButtonGreen", "imageType": "filled", "fillMethod": "radial360", "fillOrigin": 2,
         "fillAmount": 0.5, "color": "#ff000080", "raycastTarget": false, "preserveAspect": true}]})",
     [](const Node& n) {
       const auto& i = One<Image>(n);
       EXPECT_EQ(i.GetSpriteName(), "ButtonGreen");
       EXPECT_EQ(i.type, ImageType::Filled);
       EXPECT_EQ(i.fillMethod, FillMethod::Radial360);
       EXPECT_EQ(i.fillOrigin, 2);
       EXPECT_FLOAT_EQ(i.GetFillAmount(), 0.5f);
       // Eight hex digits carry alpha as well. 0x80 is 128, and 128 / 255 is about 0.502, which
       // the tolerance of Near tells apart from 0.5.
       EXPECT_TRUE(Near(i.color, {1, 0, 0, 128 / 255.0f}));
       EXPECT_FALSE(i.raycastTarget);
       EXPECT_TRUE(i.preserveAspect);
     }},
    {"Text and LocalizedText",
     R"({"components": [{"type": "Text", "text": "Hi", "fontSize": 28, "alignment": "upperLeft", "wrap": false, "outlineColor": [0, 0, 0, 1]}],
         "children": [{"name": "Label", "components": [{"type": "Text"}, {"type": "LocalizedText", "term": "MissionBuild", "argument": 3}]}]})",
     [](const Node& n) {
       const auto& t = One<Text>(n);
       EXPECT_EQ(t.GetText(), "Hi");
       EXPECT_FLOAT_EQ(t.fontSize, 28.0f);
       EXPECT_EQ(t.alignment, TextAnchor::UpperLeft);
       EXPECT_FALSE(t.wrap);
       EXPECT_TRUE(Near(t.outlineColor, {0, 0, 0, 1}));
       // The term and argument are read back through Dump. The template gives the argument as the
       // number 3, but it is kept as text, hence "3" below.
       nlohmann::json dump;
       One<LocalizedText>(*n.Find("Label")).Dump(dump);
       EXPECT_EQ(dump["term"], "MissionBuild");
       EXPECT_EQ(dump["argument"], "3");
     }},
    {"Button and Toggle link graphics by path",
     R"({"children": [
          {"name": "Btn", "components": [{"type": "Button", "targetGraphic": "Icon", "interactable": false, "pressedColor": [0.5, 0.5, 0.5]}],
           "children": [{"name": "Icon", "components": [{"type": "Image"}]}]},
          {"name": "Switch", "components": [{"type": "Toggle", "isOn": true, "graphic": "../Btn/Icon", "offGraphic": ""}, {"type": "Text"}]}]})",
     [](const Node& n) {
       const auto& b = One<Button>(*n.Find("Btn"));
       // Link paths start at the node that holds the component, while Find here starts at the
       // template's root. So "Icon" on the button and "Btn/Icon" from the root name the same node.
       EXPECT_EQ(b.GetTargetGraphic(), n.Find("Btn/Icon")->GetComponent<Image>());
       EXPECT_FALSE(b.interactable);
       const auto& t = One<Toggle>(*n.Find("Switch"));
       EXPECT_TRUE(t.GetIsOn());
       // "../" climbs to the parent first, which lets the toggle reach a graphic under its
       // sibling.
       EXPECT_EQ(t.graphic.Get(), n.Find("Btn/Icon")->GetComponent<Image>());
       // An empty path means the component's own node. A Text is found there, so a graphic link is
       // not limited to an Image.
       EXPECT_EQ(t.offGraphic.Get(), n.Find("Switch")->GetComponent<Text>());
     }},
    {"ScrollRect links, mask, switched-off component",
     R"({"components": [{"type": "RectTransform"}, {"type": "RectMask"},
                        {"type": "ScrollRect", "content": "List", "viewport": "", "horizontal": true, "movementType": "clamped", "enabled": false}],
         "children": [{"name": "List", "components": [{"type": "RectTransform"}]}]})",
     [](const Node& n) {
       const auto& s = One<ScrollRect>(n);
       EXPECT_EQ(s.content.Get(), n.Find("List")->GetComponent<RectTransform>());
       // The empty viewport path again means the own node, this time looking for its
       // RectTransform.
       EXPECT_EQ(s.viewport.Get(), n.GetComponent<RectTransform>());
       EXPECT_TRUE(s.horizontal);
       EXPECT_EQ(s.movementType, MovementType::Clamped);
       // "enabled" is accepted on any one component and switches off only that one; the
       // RectTransform on the same node stays on.
       EXPECT_FALSE(s.IsEnabled());
       EXPECT_TRUE(One<RectTransform>(n).IsEnabled());
       EXPECT_NE(n.GetComponent<RectMask>(), nullptr);
     }},
};

// GoogleTest finds PrintTo through the argument's type, so both overloads must stay in the
// namespace of the case structs. Without them a failing case would be printed as raw bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.label; }
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.line; }

// Joins the folder fixture with a parameter type. The good and bad cases need separate classes
// because a suite takes one parameter type.
class PrefabGoodFields : public PrefabFolder, public ::testing::WithParamInterface<GoodCase> {};

// Each step guards the next: the load count first, with the problems printed if it is wrong, then
// the pointer, and the row's check last, so an ASSERT that fails inside the check skips nothing
// here.
TEST_P(PrefabGoodFields, LandInTheComponent) {
  Write("t.json", GetParam().templ);
  ASSERT_EQ(Load(), 1) << ::testing::PrintToString(Problems());
  EXPECT_TRUE(library.GetProblems().empty());
  const Node* t = library.Get("t");
  ASSERT_NE(t, nullptr);
  GetParam().check(*t);
}

// GoogleTest accepts only letters, digits and underscores in a parameterised test name, and each
// other character becomes one underscore. "Canvas, scaler and group" turns into
// "Canvas__scaler_and_group", with two underscores for the comma and the space.
std::string CaseName(const char* label) {
  std::string out;
  // The cast is needed because isalnum is undefined for negative values, which a plain char can
  // hold.
  for (const char* c = label; *c; ++c) out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return out;
}

INSTANTIATE_TEST_SUITE_P(Engine, PrefabGoodFields, ::testing::ValuesIn(kGood),
                         [](const auto& info) { return CaseName(info.param.label); });

// Each row must end in exactly one line. In the row with materials ["x", 4] both entries are
// wrong, but only materials[0] is expected, so reading a file ends at its first problem. The range
// rows use numbers that are valid JSON but too big for the field: 18446744073709551615 and
// -3000000000 do not fit a 32-bit int, and 1e300 does not fit a float. A change to the wording of
// a message, or to the order of the names it lists, has to be repeated here.
const BadCase kBad[] = {
    {R"([{"type": "BoxCollider", "size": [1, 2]}])", "t.json: components[0].size: expected 3 numbers"},
    {R"([{"type": "BoxCollider", "size": "big"}])", "t.json: components[0].size: expected 3 numbers"},
    {R"([{"type": "BoxCollider", "sise": [1, 1, 1]}])", "t.json: components[0].sise: unknown field"},
    {R"([{"type": "BoxCollider", "isTrigger": 1}])",
     "t.json: components[0].isTrigger: expected true or false, got a number"},
    {R"([{"type": "SphereCollider", "radius": -1}])", "t.json: components[0].radius: expected a radius of 0 or more"},
    {R"([{"type": "Warp"}])", "t.json: components[0].type: unknown component type \"Warp\""},
    {R"([{"size": [1, 1, 1]}])", "t.json: components[0].type: missing"},
    {R"([{"type": 3}])", "t.json: components[0].type: expected a component type name"},
    {R"({"type": "Light"})", "t.json: components: expected a list of components"},
    {R"([{"type": "MeshRenderer"}])", "t.json: components[0].mesh: missing"},
    {R"([{"type": "MeshRenderer", "mesh": "cube"}])",
     "t.json: components[0].mesh: expected one of \"box\", \"sphere\", \"cylinder\", \"cone\", \"torus\", \"capsule\", "
     "\"plane\", got \"cube\""},
    {R"([{"type": "MeshRenderer", "mesh": "box", "material": "steel"}])",
     "t.json: components[0].material: unknown material \"steel\""},
    {R"([{"type": "MeshRenderer", "mesh": "box", "material": {"colour": [1, 1, 1]}}])",
     "t.json: components[0].material.colour: unknown field"},
    {R"([{"type": "MeshRenderer", "mesh": "box", "material": {"blend": "glow"}}])",
     "t.json: components[0].material.blend: expected one of \"opaque\", \"transparent\", \"additive\", got \"glow\""},
    {R"([{"type": "MeshRenderer", "mesh": "box", "materials": ["x", 4]}])",
     "t.json: components[0].materials[0]: unknown material \"x\""},
    {R"([{"type": "LineRenderer", "positions": [[0, 0, 0]]}])",
     "t.json: components[0].positions: expected at least 2 points"},
    {R"([{"type": "ParticleSystem", "bursts": [[0]]}])", "t.json: components[0].bursts[0]: expected 2 numbers"},
    {R"([{"type": "ParticleSystem", "lifetime": [2, 1]}])",
     "t.json: components[0].lifetime: expected [min, max] with min <= max"},
    {R"([{"type": "ParticleSystem", "shape": "box"}])",
     "t.json: components[0].shape: expected one of \"point\", \"sphere\", \"cone\", got \"box\""},
    {R"([{"type": "Animation", "clips": [{"preset": "wobble"}]}])",
     "t.json: components[0].clips[0].preset: expected one of \"spin\", \"bob\", \"popIn\", got \"wobble\""},
    {R"([{"type": "Animation", "clips": [{"name": "A", "tracks": []}]}])",
     "t.json: components[0].clips[0].length: missing"},
    {R"([{"type": "Animation", "clips": [{"preset": "spin", "period": 2}]}])",
     "t.json: components[0].clips[0].period: unknown field"},
    {R"([{"type": "Animation", "defaultClip": "Nope"}])", "t.json: components[0].defaultClip: no clip named \"Nope\""},
    {R"([{"type": "Light", "color": [1, 1]}])",
     "t.json: components[0].color: expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\""},
    {R"([{"type": "Light", "color": "#zz0000"}])",
     "t.json: components[0].color: expected a colour: [r, g, b], [r, g, b, a] or \"#rrggbb\""},
    {R"([{"type": "AudioSource", "volume": 2}])", "t.json: components[0].volume: expected a volume from 0 to 1"},
    {R"([{"type": "AudioSource", "channel": "voice"}])",
     "t.json: components[0].channel: expected one of \"sound\", \"music\", got \"voice\""},
    {R"([{"type": "Canvas", "sortingOrder": 1.5}])", "t.json: components[0].sortingOrder: expected a whole number"},
    {R"([{"type": "Canvas", "sortingOrder": 18446744073709551615}])",
     "t.json: components[0].sortingOrder: number out of range"},
    {R"([{"type": "Canvas", "sortingOrder": -3000000000}])", "t.json: components[0].sortingOrder: number out of range"},
    {R"([{"type": "SphereCollider", "radius": 1e300}])", "t.json: components[0].radius: number out of range"},
    {R"([{"type": "CanvasGroup", "interactable": "yes"}])",
     "t.json: components[0].interactable: expected true or false, got a string"},
    {R"([{"type": "RectTransform", "stretch": [0, 0, 0, 0], "anchorMin": [0, 0]}])",
     "t.json: components[0].stretch: give \"stretch\" or anchors and size, not both"},
    {R"([{"type": "Image", "imageType": "tiled"}])",
     "t.json: components[0].imageType: expected one of \"simple\", \"sliced\", \"filled\", got \"tiled\""},
    {R"([{"type": "Image", "fillAmount": 1.5}])", "t.json: components[0].fillAmount: expected an amount from 0 to 1"},
    {R"([{"type": "Text", "alignment": "centre"}])",
     "t.json: components[0].alignment: expected one of \"upperLeft\", \"upperCenter\", \"upperRight\", \"middleLeft\", "
     "\"middleCenter\", "
     "\"middleRight\", \"lowerLeft\", \"lowerCenter\", \"lowerRight\", got \"centre\""},
    {R"([{"type": "LocalizedText"}])", "t.json: components[0].term: missing"},
    {R"([{"type": "Button", "targetGraphic": "Nope"}])",
     "t.json: components[0].targetGraphic: no node at \"Nope\" from \"t\""},
    {R"([{"type": "Button", "targetGraphic": ""}])",
     "t.json: components[0].targetGraphic: node \"t\" has no Image or Text"},
    {R"([{"type": "ScrollRect", "content": ""}])", "t.json: components[0].content: node \"t\" has no RectTransform"},
    {R"([{"type": "Rigidbody", "enabled": "no"}])",
     "t.json: components[0].enabled: expected true or false, got a string"},
};

class PrefabBadFields : public PrefabFolder, public ::testing::WithParamInterface<BadCase> {};

// Load must return 1 for the neighbour alone, and "t" must be absent altogether rather than half
// built. ElementsAre also fixes the number of lines, so a second report about the same mistake
// fails the test, both in the problem list and in the log.
TEST_P(PrefabBadFields, RefuseTheFileWithOneLineNamingThePath) {
  // The std::string has to come first, since two character pointers cannot be joined with +.
  Write("t.json", std::string(R"({"components": )") + GetParam().components + "}");
  Write("other.json", R"({"components": [{"type": "BoxCollider"}]})");
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(library.Get("t"), nullptr);
  EXPECT_NE(library.Get("other"), nullptr);
  EXPECT_THAT(Problems(), ::testing::ElementsAre(GetParam().line));
  EXPECT_THAT(Log::Recent(), ::testing::ElementsAre(GetParam().line));
}

// No name function is given here, so the cases are numbered by their position in kBad, and a row
// inserted in the middle renumbers those after it. PrintTo shows the expected line, which tells
// what a number stands for.
INSTANTIATE_TEST_SUITE_P(Engine, PrefabBadFields, ::testing::ValuesIn(kBad));

}  // namespace
}  // namespace dy::test
