/*
 * Loads small JSON templates from a temporary folder and compares the nodes, problems and log
 * lines that come out. A test registers game components or resolvers first, since files are read
 * against them, then writes files, loads, and looks at the templates through Get. Tests about
 * copies go on to Instantiate a template in a SceneManager's active scene and compare the copy
 * with the template it came from. Expected lists are exact, so an extra problem, child or log line
 * fails a test as surely as a missing one.
 */
#include <gmock/gmock.h>

#include <glm/gtc/epsilon.hpp>

#include "PrefabFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

namespace dy::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Compares per component with a tolerance, because a rotation that goes in as Euler angles may
// come back with rounding errors.
bool Near(glm::vec3 a, glm::vec3 b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

// Keeps sibling order and duplicates, so ElementsAre on the result pins the order as well as the
// names.
std::vector<std::string> ChildNames(const Node& n) {
  std::vector<std::string> out;
  for (int i = 0; i < n.GetChildCount(); ++i) out.push_back(n.GetChild(i)->GetName());
  return out;
}

// Lists the type names in the order the components sit on the node, which lets a test see that
// added components come after inherited ones.
std::vector<std::string> ComponentTypes(const Node& n) {
  std::vector<std::string> out;
  for (const auto& c : n.GetComponents()) out.push_back(c->TypeName());
  return out;
}

using PrefabNodes = PrefabFolder;

// The library key is the path below the root without ".json", while the node takes just the last
// part, "RoundBox", as its name. A single number for scale fills the three axes, so 2 becomes {2,
// 2, 2}. A child written as {} still becomes a node, with the default name "Node". The template
// itself belongs to no scene.
TEST_F(PrefabNodes, FieldsLandOnTheNodeAndNamesFollowThePath) {
  Write("buildings/RoundBox.json", R"({
    // comments are allowed
    "tag": "Build", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
    "children": [{"name": "Fix", "active": false, "scale": [1, 2, 3]}, {}]})");
  ASSERT_EQ(Load(), 1) << ::testing::PrintToString(Problems());
  EXPECT_THAT(library.Names(), ElementsAre("buildings/RoundBox"));
  EXPECT_TRUE(library.Has("buildings/RoundBox"));
  const Node* t = library.Get("buildings/RoundBox");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetName(), "RoundBox");
  EXPECT_EQ(t->GetTag(), "Build");
  EXPECT_EQ(t->GetLayer(), 8);
  EXPECT_TRUE(Near(t->GetLocalPosition(), {1, 2, 3}));
  EXPECT_TRUE(Near(t->GetLocalEulerAngles(), {0, 90, 0}));
  EXPECT_TRUE(Near(t->GetLocalScale(), {2, 2, 2}));
  EXPECT_EQ(t->GetScene(), nullptr);
  EXPECT_THAT(ChildNames(*t), ElementsAre("Fix", "Node"));
  EXPECT_FALSE(t->Find("Fix")->IsActiveSelf());
  EXPECT_TRUE(Near(t->Find("Fix")->GetLocalScale(), {1, 2, 3}));
}

// Names may repeat among siblings. "B[1]" means the second child called B, counted from zero; in
// E, B, D, B, A that is sibling index 3.
TEST_F(PrefabNodes, ChildrenKeepTheirWrittenOrder) {
  Write("list.json", R"({"children": [{"name": "E"}, {"name": "B"}, {"name": "D"}, {"name": "B"}, {"name": "A"}]})");
  ASSERT_EQ(Load(), 1);
  const Node* t = library.Get("list");
  EXPECT_THAT(ChildNames(*t), ElementsAre("E", "B", "D", "B", "A"));
  EXPECT_EQ(t->Find("B[1]")->GetSiblingIndex(), 3);
}

// One faulty template and the full problem line it must give. The text is written to t.json, which
// is why the expected lines start with that name.
struct NodeError {
  const char* templ;
  const char* line;
};

// PrefabFolder already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class PrefabNodeErrors : public PrefabFolder, public ::testing::WithParamInterface<NodeError> {};

// A refused file is absent from the library, is not counted by Load, and leaves the same single
// line in the problem list and in the log.
TEST_P(PrefabNodeErrors, RefuseTheFile) {
  Write("t.json", GetParam().templ);
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(library.Get("t"), nullptr);
  EXPECT_THAT(Problems(), ElementsAre(GetParam().line));
  EXPECT_THAT(Log::Recent(), ElementsAre(GetParam().line));
}

// The path in a line leads from the top of the file to the faulty value, with list positions
// counted from zero: in the third child, the first component's size is
// children[2].components[0].size. A fault at the top level has no path, as with [1, 2]. The last
// case is the shortest possible loop, a file that names itself, and is reported as t -> t.
const NodeError kNodeErrors[] = {
    {R"({"position": [0, 0]})", "t.json: position: expected 3 numbers"},
    {R"({"rotation": [0, "a", 0]})", "t.json: rotation: expected 3 numbers"},
    {R"({"scale": "big"})", "t.json: scale: expected 3 numbers"},
    {R"({"layer": 40})", "t.json: layer: expected a layer from 0 to 31"},
    {R"({"active": "no"})", "t.json: active: expected true or false, got a string"},
    {R"({"colour": [1, 0, 0]})", "t.json: colour: unknown field"},
    {R"({"children": {"name": "A"}})", "t.json: children: expected a list of nodes"},
    {R"({"children": [{}, {}, {"components": [{"type": "BoxCollider", "size": [1]}]}]})",
     "t.json: children[2].components[0].size: expected 3 numbers"},
    {R"({"children": [{"children": [{"name": 5}]}]})",
     "t.json: children[0].children[0].name: expected a string, got a number"},
    {R"({"children": [7]})", "t.json: children[0]: expected a node object"},
    {R"([1, 2])", "t.json: expected a node object"},
    {R"({"template": 4})", "t.json: template: expected a template name"},
    {R"({"template": "t"})", "t.json: template: templates include each other: t -> t"},
};

INSTANTIATE_TEST_SUITE_P(Nodes, PrefabNodeErrors, ::testing::ValuesIn(kNodeErrors));

// A syntax error costs the one file it is in. The text after "broken JSON: " comes from the
// parser, so the test pins the prefix and not the wording that follows.
TEST_F(PrefabNodes, BrokenJsonIsRefusedAndTheRestLoads) {
  Write("broken.json", R"({"name": "A", )");
  Write("good.json", R"({"name": "Good"})");
  EXPECT_EQ(Load(), 1);
  EXPECT_NE(library.Get("good"), nullptr);
  EXPECT_EQ(library.Get("broken"), nullptr);
  ASSERT_EQ(Problems().size(), 1u);
  EXPECT_THAT(Problems()[0], StartsWith("broken.json: broken JSON: "));
  EXPECT_EQ(Log::Recent().size(), 1u);
}

// A missing folder is a problem to report and not an exception: the load gives 0 and the library
// stays usable but empty. Instantiate with an unknown name returns null, logs one line and leaves
// the scene without a new root.
TEST_F(PrefabNodes, MissingFolderAndMissingNamesAreNoCrash) {
  EXPECT_EQ(library.Load(root / "nowhere"), 0);
  EXPECT_THAT(Problems(), ElementsAre((root / "nowhere").string() + ": no such folder"));
  EXPECT_EQ(library.Get("anything"), nullptr);
  EXPECT_FALSE(library.Has("anything"));
  EXPECT_TRUE(library.Names().empty());
  SceneManager scenes{nullptr};
  // Drops lines logged by the failed load, so that the list below holds just what Instantiate
  // adds.
  Log::ClearRecent();
  EXPECT_EQ(library.Instantiate(scenes.GetActiveScene(), "ships/Nope"), nullptr);
  EXPECT_THAT(Log::Recent(), ElementsAre("prefabs: no template \"ships/Nope\""));
  EXPECT_EQ(scenes.GetActiveScene().GetRootCount(), 0);
}

// A second load starts over and does not merge. With a.json deleted, "a" must vanish from Names,
// and "b" must show the new text of its file. Node pointers taken from Get before a reload should
// therefore not be kept across it.
TEST_F(PrefabNodes, LoadingAgainReplacesWhatWasLoaded) {
  Write("a.json", "{}");
  Write("b.json", "{}");
  ASSERT_EQ(Load(), 2);
  std::filesystem::remove(root / "a.json");
  Write("b.json", R"({"name": "Changed"})");
  ASSERT_EQ(Load(), 1);
  EXPECT_THAT(library.Names(), ElementsAre("b"));
  EXPECT_EQ(library.Get("b")->GetName(), "Changed");
}

using PrefabTemplates = PrefabFolder;

// A node that names a template starts as a copy of it. Plain fields written beside the name
// replace the copied ones, while components and children are added after the copied ones. So Left
// keeps tag "Part" and layer 3, moves to {-1, 0, 0}, and ends up with BoxCollider then
// SphereCollider, and Tip then Light. The second part writes no name and keeps "Antenna".
TEST_F(PrefabTemplates, OverridesReplaceFieldsAndAppendComponentsAndChildren) {
  Write("parts/Antenna.json", R"({"tag": "Part", "layer": 3, "position": [0, 1, 0],
      "components": [{"type": "BoxCollider"}], "children": [{"name": "Tip"}]})");
  // "buildings" sorts before "parts": a template may use one that comes later.
  Write("buildings/Tower.json", R"({"children": [
      {"template": "parts/Antenna", "name": "Left", "position": [-1, 0, 0], "active": false,
       "components": [{"type": "SphereCollider"}], "children": [{"name": "Light"}]},
      {"template": "parts/Antenna"}]})");
  // The top node of a file may build on a template too, and follows the same rules: scale becomes
  // 2 while the position {0, 1, 0} is kept.
  Write("zz/Big.json", R"({"template": "parts/Antenna", "name": "Big", "scale": 2})");
  ASSERT_EQ(Load(), 3) << ::testing::PrintToString(Problems());

  const Node* tower = library.Get("buildings/Tower");
  EXPECT_THAT(ChildNames(*tower), ElementsAre("Left", "Antenna"));
  const Node* left = tower->Find("Left");
  EXPECT_EQ(left->GetTag(), "Part");
  EXPECT_EQ(left->GetLayer(), 3);
  EXPECT_TRUE(Near(left->GetLocalPosition(), {-1, 0, 0}));
  EXPECT_FALSE(left->IsActiveSelf());
  EXPECT_THAT(ComponentTypes(*left), ElementsAre("BoxCollider", "SphereCollider"));
  EXPECT_THAT(ChildNames(*left), ElementsAre("Tip", "Light"));
  EXPECT_TRUE(Near(tower->Find("Antenna")->GetLocalPosition(), {0, 1, 0}));

  const Node* big = library.Get("zz/Big");
  EXPECT_EQ(big->GetName(), "Big");
  EXPECT_TRUE(Near(big->GetLocalScale(), {2, 2, 2}));
  EXPECT_TRUE(Near(big->GetLocalPosition(), {0, 1, 0}));

  // The template used is left as it was.
  const Node* antenna = library.Get("parts/Antenna");
  EXPECT_THAT(ComponentTypes(*antenna), ElementsAre("BoxCollider"));
  EXPECT_THAT(ChildNames(*antenna), ElementsAre("Tip"));
  EXPECT_TRUE(antenna->IsActiveSelf());
}

// Templates that include each other are refused where the loop closes; a template holding one as a
// part loads without that part.
TEST_F(PrefabTemplates, CyclesAreRefusedAndCostTheirUsersOnlyThatPart) {
  // Loading cyc/a asks for cyc/b, which asks for cyc/a while that is still being built. The loop
  // closes inside cyc/b, so cyc/b is the one refused, and cyc/a goes on with "Keep" alone. The
  // result depends on cyc/a being started first; starting from cyc/b would swap their roles.
  Write("cyc/a.json", R"({"children": [{"name": "Keep"}, {"template": "cyc/b"}]})");
  Write("cyc/b.json", R"({"children": [{"template": "cyc/a"}]})");
  Write("user.json", R"({"children": [{"children": [{"template": "cyc/a"}]}]})");
  Write("fine.json", "{}");
  // The three are cyc/a, fine and user. The last loads without a log line of its own, because the
  // cyc/a it uses was accepted.
  EXPECT_EQ(Load(), 3);
  EXPECT_THAT(library.Names(), ElementsAre("cyc/a", "fine", "user"));
  EXPECT_THAT(ChildNames(*library.Get("cyc/a")), ElementsAre("Keep"));
  EXPECT_THAT(Problems(),
              ElementsAre("cyc/b.json: children[0].template: templates include each other: cyc/a -> cyc/b -> cyc/a"));
  EXPECT_THAT(Log::Recent(), ElementsAre(Problems()[0],
                                         "cyc/a.json: children[1].template: template \"cyc/b\" was refused; "
                                         "that node is left out"));
}

// A canvas whose pages are templates of their own: a missing page, or one refused for a bad field,
// costs that page; the canvas and its other pages load, and the log names the page.
TEST_F(PrefabTemplates, APartWhoseTemplateIsMissingOrBrokenIsLeftOutAndTheRestLoads) {
  Write("ui/pages/Good.json", R"({"children": [{"name": "Close"}]})");
  Write("ui/pages/Broken.json", R"({"children": [{"components": [{"type": "BoxCollider", "size": [1]}]}]})");
  Write("ui/Canvas.json", R"({"children": [{"name": "Bar"}, {"name": "GoodPage", "template": "ui/pages/Good"},
      {"name": "BrokenPage", "template": "ui/pages/Broken"}, {"name": "GonePage", "template": "ui/pages/Gone"}]})");
  // Canvas and Good load. Broken is refused for its own fault, and Gone has no file at all, so
  // neither adds to the count.
  EXPECT_EQ(Load(), 2);
  const Node* canvas = library.Get("ui/Canvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_THAT(ChildNames(*canvas), ElementsAre("Bar", "GoodPage"));
  EXPECT_NE(canvas->Find("GoodPage/Close"), nullptr);
  // GetProblems holds the faults that refuse a file. A part left out of a file that still loads
  // appears in the log alone, so a tool that reads just the problem list would not learn of it.
  EXPECT_THAT(Problems(), ElementsAre("ui/pages/Broken.json: children[0].components[0].size: expected 3 numbers"));
  EXPECT_THAT(
      Log::Recent(),
      ElementsAre(
          Problems()[0],
          "ui/Canvas.json: children[2].template: template \"ui/pages/Broken\" was refused; that node is left out",
          "ui/Canvas.json: children[3].template: template \"ui/pages/Gone\" is missing; that node is left out"));
}

// A copy must share no nodes or components with its template or with another copy, and links
// between parts must be moved over to the new parts.
TEST_F(PrefabTemplates, InstantiatedCopiesAreDeepAndIndependent) {
  Write("ship.json", R"({"components": [{"type": "BoxCollider", "size": [1, 1, 1]}],
      "children": [{"name": "Btn", "components": [{"type": "Image"}, {"type": "Button"}]},
                   {"name": "Canvas", "children": [{"name": "Icon", "components": [{"type": "Image"}]}]}]})");
  // The link path starts at the node that holds the component: ".." goes from Btn up to the
  // holder, then down through Ship. Ship is written after Btn, so the path can be followed only
  // once both nodes exist.
  Write("holder.json",
        R"({"children": [{"name": "Btn", "components": [{"type": "Button", "targetGraphic": "../Ship/Canvas/Icon"}]},
                                        {"template": "ship", "name": "Ship"}]})");
  ASSERT_EQ(Load(), 2) << ::testing::PrintToString(Problems());
  SceneManager scenes{nullptr};
  Scene& scene = scenes.GetActiveScene();
  Node* a = library.Instantiate(scene, "holder");
  Node* b = library.Instantiate(scene, "holder");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(scene.GetRootCount(), 2);
  EXPECT_TRUE(a->IsActiveInHierarchy());

  // Writing to one copy and reading the other copy and the template shows that the nested Ship was
  // copied in depth, not just the top node.
  a->Find("Ship")->GetComponent<BoxCollider>()->size = glm::vec3(5.0f);
  EXPECT_TRUE(Near(b->Find("Ship")->GetComponent<BoxCollider>()->size, glm::vec3(1.0f)));
  EXPECT_TRUE(Near(library.Get("holder")->Find("Ship")->GetComponent<BoxCollider>()->size, glm::vec3(1.0f)));

  // Links inside the template point into each copy's own nodes.
  const Graphic* target = a->Find("Btn")->GetComponent<Button>()->GetTargetGraphic();
  EXPECT_EQ(target, a->Find("Ship/Canvas/Icon")->GetComponent<Image>());
  EXPECT_EQ(b->Find("Btn")->GetComponent<Button>()->GetTargetGraphic(),
            b->Find("Ship/Canvas/Icon")->GetComponent<Image>());
  // The template's own link must still end inside the template. Had instantiating moved the link
  // in place, this would now point into a copy.
  EXPECT_EQ(library.Get("holder")->Find("Btn")->GetComponent<Button>()->GetTargetGraphic(),
            library.Get("holder")->Find("Ship/Canvas/Icon")->GetComponent<Image>());
  // The root count is read after FlushDestroys, by which time the destroy has been carried out.
  // The template has to outlive its copies, including the nested parts that came from another
  // file.
  Destroy(a);
  scenes.FlushDestroys();
  EXPECT_EQ(scene.GetRootCount(), 1);
  EXPECT_NE(library.Get("holder")->Find("Ship/Btn"), nullptr);
}

using PrefabMaterials = PrefabFolder;

// A material given by name is one shared object for the templates that use it, so the tests
// compare pointers. One written in place is a new object with its own id, even when it starts from
// a named base.
TEST_F(PrefabMaterials, NamedMaterialsAreSharedAndInlineOnesAreOwn) {
  Write("materials.json", R"({"hull": {"color": [0.8, 0.8, 0.9, 1], "smoothness": 0.6},
      "glass": {"color": [0.5, 0.8, 1, 0.4], "blend": "transparent"},
      "bad": {"shader": "toon"}})");
  Write("a.json", R"({"components": [{"type": "MeshRenderer", "mesh": "box", "materials": ["hull", "glass"]}]})");
  Write("b.json", R"({"components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": "hull"}],
      "children": [{"name": "Red", "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"base": "hull", "color": [1, 0, 0]}}]}]})");
  Write("c.json", R"({"components": [{"type": "MeshRenderer", "mesh": "box", "material": "bad"}]})");
  // Load counts templates, here a and b; materials.json is read but not counted. The faulty "bad"
  // never becomes a material, so c.json, which asks for it, is refused with a second problem.
  EXPECT_EQ(Load(), 2);
  EXPECT_THAT(
      Problems(),
      ElementsAre("materials.json: bad.shader: expected one of \"lit\", \"unlit\", \"planet\", \"sky\", got \"toon\"",
                  "c.json: components[0].material: unknown material \"bad\""));
  EXPECT_THAT(library.MaterialNames(), ElementsAre("glass", "hull"));
  const auto hull = library.GetMaterial("hull");
  ASSERT_NE(hull, nullptr);
  EXPECT_EQ(hull->name, "hull");
  EXPECT_EQ(library.GetMaterial("glass")->blend, BlendMode::Transparent);

  const auto* ra = library.Get("a")->GetComponent<MeshRenderer>();
  const auto* rb = library.Get("b")->GetComponent<MeshRenderer>();
  EXPECT_EQ(ra->GetSharedMaterial(0), hull);
  EXPECT_EQ(rb->GetSharedMaterial(0), hull);
  EXPECT_EQ(ra->GetSharedMaterial(1), library.GetMaterial("glass"));
  // Red starts from hull and replaces the colour: smoothness stays 0.6 from the base, while green
  // drops from 0.8 to 0.
  const auto red = library.Get("b")->Find("Red")->GetComponent<MeshRenderer>()->GetSharedMaterial(0);
  EXPECT_NE(red, hull);
  EXPECT_NE(red->GetId(), hull->GetId());
  EXPECT_FLOAT_EQ(red->smoothness, 0.6f);
  EXPECT_FLOAT_EQ(red->color.g, 0.0f);

  // Instantiating copies the renderer but not the material. The copy points at the very same hull,
  // so a change to that object shows on the template and its copies alike.
  SceneManager scenes{nullptr};
  Node* copy = library.Instantiate(scenes.GetActiveScene(), "b");
  EXPECT_EQ(copy->GetComponent<MeshRenderer>()->GetSharedMaterial(0), hull);
}

// A base may be defined later in the file: a_red gets smoothness 0.7 from z_hull and keeps its own
// name. In the loop, loop1 needs loop2, which needs the unfinished loop1, so loop2 is refused
// first and loop1 then finds its base unknown. Unlike a template with a lost part, a material with
// a lost base is refused as well.
TEST_F(PrefabMaterials, MaterialsMayStartFromOthersInAnyOrder) {
  Write("materials.json", R"({"a_red": {"base": "z_hull", "color": [1, 0, 0]}, "z_hull": {"smoothness": 0.7},
      "loop1": {"base": "loop2"}, "loop2": {"base": "loop1"}})");
  Load();
  EXPECT_THAT(library.MaterialNames(), ElementsAre("a_red", "z_hull"));
  EXPECT_FLOAT_EQ(library.GetMaterial("a_red")->smoothness, 0.7f);
  EXPECT_EQ(library.GetMaterial("a_red")->name, "a_red");
  EXPECT_THAT(Problems(), ElementsAre("materials.json: loop2.base: materials start from each other",
                                      "materials.json: loop1.base: unknown material \"loop2\""));
}

// A game behaviour as the game's modules register them.
class Spin : public Behaviour<Spin> {
 public:
  std::string TypeName() const override { return "Spin"; }
  // These initial values double as the defaults for templates, because the reader below passes the
  // current value as the fallback for a field that isn't written.
  float speed = 90.0f;
  glm::vec3 axis{0, 1, 0};
  int turns = 0;
};

using PrefabGameTypes = PrefabFolder;

TEST_F(PrefabGameTypes, RegisteredBehavioursReadTheirFields) {
  // Registration has to come before Load, or "Spin" would be an unknown type. The library is given
  // a name and this function and no list of fields, so a field that the function doesn't ask for,
  // such as "spd", is reported as unknown. The type of the fallback decides what is accepted: axis
  // falls back to a vec3, so [0, 1] is refused.
  library.RegisterComponent<Spin>("Spin", [](Spin& s, const PrefabFields& f) {
    s.speed = f.Get("speed", s.speed);
    s.axis = f.Get("axis", s.axis);
    s.turns = f.Get("turns", s.turns);
  });
  EXPECT_TRUE(library.HasComponentType("Spin"));
  Write("good.json", R"({"components": [{"type": "Spin", "speed": 45, "turns": 2}]})");
  Write("default.json", R"({"components": [{"type": "Spin"}]})");
  Write("bad.json", R"({"components": [{"type": "Spin", "axis": [0, 1]}]})");
  Write("unknown.json", R"({"components": [{"type": "Spin", "spd": 4}]})");
  EXPECT_EQ(Load(), 2);
  const Spin* s = library.Get("good")->GetComponent<Spin>();
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->speed, 45.0f);
  EXPECT_EQ(s->turns, 2);
  EXPECT_FLOAT_EQ(library.Get("default")->GetComponent<Spin>()->speed, 90.0f);
  EXPECT_THAT(Problems(), ElementsAre("bad.json: components[0].axis: expected 3 numbers",
                                      "unknown.json: components[0].spd: unknown field"));
}

// A reader can refuse its component in two ways. Fail names a field, and its message is placed
// after that field's path; another exception is reported with its own text at the component's
// path.
TEST_F(PrefabGameTypes, ReaderErrorsOfAnyKindNameTheComponent) {
  library.RegisterComponent("Fussy", [](Node&, const PrefabFields& f) {
    // Level 4 ends the reader here, since the reported line is this one and not "not ready". The
    // second component in t.json would throw too, but a file stops at its first problem. In u.json
    // the missing level falls back to 0 and the reader runs on to the throw.
    if (f.Get<int>("level", 0) > 3) f.Fail("level", "expected a level of at most 3");
    f.Get<std::string>("note", "");
    throw std::runtime_error("not ready");
  });
  Write("t.json",
        R"({"children": [{"components": [{"type": "Fussy", "level": 4}]}, {"components": [{"type": "Fussy"}]}]})");
  Write("u.json", R"({"components": [{"type": "Fussy"}]})");
  EXPECT_EQ(Load(), 0);
  EXPECT_THAT(Problems(), ElementsAre("t.json: children[0].components[0].level: expected a level of at most 3",
                                      "u.json: components[0]: not ready"));
}

// With skipping on, a component of an unregistered type is dropped together with its fields and
// the node stays, so the file loads without a problem. The skipped names are gathered from nested
// children too and come back sorted: Adaptive before Drift, though Drift is written first.
TEST_F(PrefabGameTypes, UnknownTypesCanBeSkippedForTools) {
  library.SetSkipUnknownComponents(true);
  Write(
      "t.json",
      R"({"components": [{"type": "Drift", "speed": 1}, {"type": "BoxCollider"}], "children": [{"components": [{"type": "Adaptive"}]}]})");
  EXPECT_EQ(Load(), 1);
  EXPECT_TRUE(library.GetProblems().empty());
  EXPECT_THAT(library.GetSkippedTypes(), ElementsAre("Adaptive", "Drift"));
  EXPECT_THAT(ComponentTypes(*library.Get("t")), ElementsAre("BoxCollider"));
}

// A game behaviour that points at parts of its own template.
class Dock : public Behaviour<Dock> {
 public:
  std::string TypeName() const override { return "Dock"; }
  // Runs on the copy with a map from template nodes to their copies. A copied Dock still points
  // into the template until this moves its links; a link whose node is not in the map is left as
  // it was.
  void OnCloned(const CloneMap& map) override {
    if (const auto it = map.find(pad.Get()); it != map.end()) pad = it->second->GetHandle();
    // The map knows nodes and not components, so the gate is looked up by the node it sits on and
    // then fetched again from that node's copy. An empty gate gives a null key, which avoids
    // reading through an empty reference.
    if (const auto it = map.find(gate ? &gate->GetNode() : nullptr); it != map.end())
      gate = it->second->GetComponent<BoxCollider>();
  }
  NodeHandle pad;
  Ref<BoxCollider> gate;
};

TEST_F(PrefabGameTypes, LinksToNodesAndComponentsFollowEachCopy) {
  // The reader hands over the members to fill, not values, so a path can be followed to a node
  // further down the same template.
  library.RegisterComponent<Dock>("Dock", [](Dock& d, const PrefabFields& f) {
    f.LinkNode("pad", d.pad);
    f.LinkComponent("gate", d.gate);
  });
  Write("dock.json", R"({"components": [{"type": "Dock", "pad": "Pads/Pad[1]", "gate": "Gate"}],
      "children": [{"name": "Pads", "children": [{"name": "Pad"}, {"name": "Pad"}]}, {"name": "Gate", "components": [{"type": "BoxCollider"}]}]})");
  // Pads exists but has no BoxCollider. A component link needs both the node and a component of
  // the member's type, so this file is refused while dock.json loads.
  Write("nogate.json", R"({"components": [{"type": "Dock", "gate": "Pads"}], "children": [{"name": "Pads"}]})");
  EXPECT_EQ(Load(), 1);
  EXPECT_THAT(Problems(),
              ElementsAre("nogate.json: components[0].gate: node \"Pads\" lacks the component this field needs"));
  const Node* templ = library.Get("dock");
  EXPECT_EQ(templ->GetComponent<Dock>()->pad.Get(), templ->Find("Pads/Pad[1]"));
  SceneManager scenes{nullptr};
  Node* copy = library.Instantiate(scenes.GetActiveScene(), "dock");
  const Dock* dock = copy->GetComponent<Dock>();
  // The copy's links are compared with nodes found below the copy. Without the work in OnCloned
  // they would still equal the template's.
  EXPECT_EQ(dock->pad.Get(), copy->Find("Pads/Pad[1]"));
  EXPECT_EQ(dock->gate.Get(), copy->Find("Gate")->GetComponent<BoxCollider>());
}

using PrefabResolving = PrefabFolder;

// Templates name sprites and clips, and the resolvers turn those names into objects during the
// load, so they are set before it. A null result means the name is unknown and refuses the file.
// On success the component holds the same shared object the resolver returned.
TEST_F(PrefabResolving, SpriteAndClipNamesGoThroughTheResolvers) {
  auto coin = std::make_shared<Sprite>();
  coin->name = "Coin";
  auto money = std::make_shared<AudioClip>();
  money->name = "money";
  PrefabResolvers resolvers;
  resolvers.sprite = [coin](const std::string& name) { return name == "Coin" ? coin : nullptr; };
  resolvers.clip = [money](const std::string& name) -> ClipPtr { return name == "money" ? money : nullptr; };
  library.SetResolvers(resolvers);
  Write("good.json",
        R"({"components": [{"type": "Image", "sprite": "Coin"}, {"type": "AudioSource", "clip": "money"}]})");
  Write("sprite.json", R"({"components": [{"type": "Image", "sprite": "Coins"}]})");
  Write("clip.json", R"({"components": [{"type": "AudioSource", "clip": "mony"}]})");
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(library.Get("good")->GetComponent<Image>()->GetSprite(), coin);
  EXPECT_EQ(library.Get("good")->GetComponent<AudioSource>()->GetClip(), money);
  EXPECT_THAT(Problems(), ElementsAre("clip.json: components[0].clip: unknown clip \"mony\"",
                                      "sprite.json: components[0].sprite: unknown sprite \"Coins\""));
}

}  // namespace
}  // namespace dy::test
