/*
 * Checks the names, pictures and source models of the building and spaceship icons. The name test
 * needs no templates, while the two fixture tests use the library that the suite loads once. One
 * registers icons without graphics and inspects the resulting bitmaps, the other inspects the node
 * trees that MakeIconModel returns, and both repeat their work with an empty library.
 */
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Node.h"
#include "scenes/ModelIcons.h"
#include "scenes/TemplateLibraryFixture.h"

namespace dy {
namespace {

using testing::TemplateLibraryFixture;

// Lists the buildings first and the spaceships after them. The casts expect both enums to run from
// 0 up to their count without gaps.
std::vector<std::string> AllIconNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kBuildNameCount; ++i) names.push_back(BuildIconName(static_cast<BuildName>(i)));
  for (int i = 0; i < kSpaceshipTypeCount; ++i) names.push_back(SpaceshipIconName(static_cast<SpaceshipType>(i)));
  return names;
}

TEST(ModelIconNames, FollowTheKindNames) {
  EXPECT_EQ(BuildIconName(BuildName::RoundBox), "Icon_RoundBox");
  EXPECT_EQ(BuildIconName(BuildName::TelescopicSpaceCapsule), "Icon_TelescopicSpaceCapsule");
  EXPECT_EQ(SpaceshipIconName(SpaceshipType::Ufo), "Icon_Ufo");
  EXPECT_EQ(SpaceshipIconName(SpaceshipType::BigFlyingSaucer), "Icon_BigFlyingSaucer");
}

// Headless: no graphics, so every icon is a drawn stand-in, and still every name exists.
TEST_F(TemplateLibraryFixture, WithoutGraphicsEveryIconIsADrawnStandIn) {
  SpriteRegistry icons;
  // The return value counts icons drawn from models, so it is 0 here although the names are all
  // registered.
  EXPECT_EQ(RegisterModelIcons(*library, nullptr, icons), 0);
  std::set<std::vector<std::uint8_t>> distinct;
  for (const std::string& name : AllIconNames()) {
    SCOPED_TRACE(name);
    const auto sprite = icons.Find(name);
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->bitmap);
    EXPECT_EQ(sprite->bitmap->GetWidth(), kModelIconSize);
    EXPECT_EQ(sprite->bitmap->GetHeight(), kModelIconSize);
    EXPECT_EQ(sprite->bitmap->At(kModelIconSize / 2, kModelIconSize / 2).a, 255);
    EXPECT_EQ(sprite->bitmap->At(0, 0).a, 0);
    // The set compares whole pixel arrays, so two kinds with the same picture would share one
    // entry and leave the final count short.
    distinct.insert(sprite->bitmap->GetPixels());
  }
  // Tinted per kind, so neighbouring rows of a list tell apart.
  EXPECT_EQ(distinct.size(), AllIconNames().size());
  // An empty library gives the same names.
  PrefabLibrary empty;
  SpriteRegistry fallback;
  RegisterModelIcons(empty, nullptr, fallback);
  for (const std::string& name : AllIconNames()) EXPECT_TRUE(fallback.Has(name)) << name;
}

TEST_F(TemplateLibraryFixture, IconModelsShowOnlyTheFinishedBuildingOrTheBareShip) {
  for (int i = 0; i < kBuildNameCount; ++i) {
    const auto kind = static_cast<BuildName>(i);
    SCOPED_TRACE(std::string(BuildNameText(kind)));
    const auto model = MakeIconModel(*library, kind);
    ASSERT_NE(model, nullptr);
    // Counts direct children only. With exactly one of them active, top holds that child's name.
    int shown = 0;
    std::string top;
    for (int c = 0; c < model->GetChildCount(); ++c) {
      const Node* child = model->GetChild(c);
      if (child->IsActiveSelf()) {
        ++shown;
        top = child->GetName();
      }
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(top.rfind("Level", 0), 0u);
    // "Level" takes five characters, so "Level3" gives k = 3 and the next check demands that no
    // "Level4" exists.
    const int k = std::stoi(top.substr(5));
    EXPECT_EQ(model->FindChild("Level" + std::to_string(k + 1)), nullptr) << "not the top level";
    EXPECT_FALSE(model->GetComponentsInChildren<MeshRenderer>().empty());
  }
  for (int i = 0; i < kSpaceshipTypeCount; ++i) {
    const auto type = static_cast<SpaceshipType>(i);
    const auto model = MakeIconModel(*library, type);
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->FindChild("Canvas")->IsActiveSelf());
    EXPECT_FALSE(model->FindChild("Effects")->IsActiveSelf());
    EXPECT_FALSE(model->GetComponentsInChildren<MeshRenderer>().empty());
  }
  PrefabLibrary empty;
  EXPECT_EQ(MakeIconModel(empty, BuildName::Ring), nullptr);
  EXPECT_EQ(MakeIconModel(empty, SpaceshipType::Fighter), nullptr);
}

}  // namespace
}  // namespace dy
