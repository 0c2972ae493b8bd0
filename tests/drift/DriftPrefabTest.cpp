/*
 * Checks drift templates from two sides: the game's real ones, and tiny ones written as JSON for
 * the test. The fixture tests share one library loaded before the first of them; they inspect its
 * templates, then run a building copy and a pooled piece through the physics loop. The plain tests
 * need no world: they write files to a temporary directory, load them into a fresh library and see
 * which names it ends up holding.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "drift/DriftObjectFixture.h"
#include "drift/DriftPrefabComponents.h"
#include "platform/prefab/PrefabLibrary.h"
#include "support/GameTemplates.h"

namespace dy::testing {
namespace {

// The game's own templates, read with the drift behaviours (other game behaviours skipped).
class DriftTemplates : public DriftWorld {
 protected:
  // Runs before any fixture object exists, so the quiet log set by the DriftWorld constructor is
  // not yet in force and is switched here by hand.
  static void SetUpTestSuite() {
    Log::SetQuiet(true);
    library_ = std::make_shared<PrefabLibrary>();
    LoadGameTemplates(*library_, RegisterDriftPrefabComponents, true);
    Log::SetQuiet(false);
  }
  static void TearDownTestSuite() { library_.reset(); }
  static std::shared_ptr<PrefabLibrary> library_;
};
std::shared_ptr<PrefabLibrary> DriftTemplates::library_;

TEST_F(DriftTemplates, EveryDriftTemplateCarriesItsControllerAndFlashOnTheTapLayer) {
  struct Case {
    const char* name;
    const char* tag;
    DriftType type;
    // Whether the template must carry a MeteoriteStackController; the others must not have one.
    bool stack;
  };
  const Case cases[] = {
      {"drift/Meteorite", "Meteorite", DriftType::Meteorite, false},
      {"drift/WreckagePlate", "Wreckage", DriftType::Wreckage, false},
      {"drift/WreckageEngine", "Wreckage", DriftType::Wreckage, false},
      {"drift/WreckagePanel", "Wreckage", DriftType::Wreckage, false},
      {"drift/MaterialTank", "MaterialTank", DriftType::MaterialTank, false},
      {"drift/ResourceBlock", "MeteoriteStack", DriftType::MeteoriteStack, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Node* templ = library_->Get(c.name);
    // A fatal check, since the lines below dereference the pointer; it ends the whole test, so
    // later cases are not tried.
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(templ->GetTag(), c.tag);
    EXPECT_EQ(templ->GetLayer(), BaseUtils::DriftLayer);
    const auto* drift = templ->GetComponent<DriftController>();
    ASSERT_NE(drift, nullptr);
    EXPECT_EQ(drift->driftType, c.type);
    const auto* flash = templ->GetComponent<DriftFlash>();
    ASSERT_NE(flash, nullptr);
    EXPECT_FLOAT_EQ(flash->emissionColorBrightTime, 1.0f);
    EXPECT_FLOAT_EQ(flash->emissionColorDarkTime, 0.5f);
    EXPECT_EQ(templ->GetComponent<MeteoriteStackController>() != nullptr, c.stack);
  }
}

TEST_F(DriftTemplates, ACopyOfTheConverterMakesBlocksFromTheResourceTemplate) {
  // The app shares the very library the test reads, because the template check further down
  // compares node pointers, not names.
  app.prefabs = library_;
  const Node* templ = library_->Get("buildings/Converter");
  ASSERT_NE(templ, nullptr);
  Node& building = SceneRef().Instantiate(*templ);
  building.SetPosition({-50, 0, 0});
  Node* level = building.FindChild("Level1");
  ASSERT_NE(level, nullptr);
  level->SetActive(true);
  auto* converter = level->GetComponent<ConverterController>();
  ASSERT_NE(converter, nullptr);
  EXPECT_EQ(converter->resourceTemplate, library_->Get("drift/ResourceBlock"));

  Node& piece = ObjectPool::Instance().Spawn("DriftWreckage", *library_->Get("drift/WreckagePlate"), spawner);
  // Marked as collected directly, with no tap and no ship involved.
  Drift(piece).BeCollected();
  // Exactly one tick: kFrame / kFrame + 0.5 truncates to 1.
  Run(kFrame);
  piece.SetPosition(level->Find("Entrance")->GetPosition());
  // About 300 ticks, in which the piece is taken in and the block comes out.
  Run(5.0f);
  EXPECT_FALSE(piece.IsActiveSelf());
  EXPECT_EQ(MissionsOf(MissionType::Drift), 1);
  ASSERT_NE(converter->GetResource(), nullptr);
  EXPECT_TRUE(converter->GetResource()->IsActiveSelf());
  EXPECT_TRUE(converter->IsCollectShown());
  // Invokes the handler itself, so no pointer position or canvas hit is involved.
  converter->GetCanvas()->Find("Btn")->GetComponent<Button>()->onClick.Invoke();
  EXPECT_FALSE(converter->IsCollectShown());
}

TEST(DriftTemplateFields, AFlashWhoseDarkLevelIsNotBelowItsBrightOneIsRefused) {
  struct Case {
    const char* fields;
    bool loads;
  };
  // The dark level must be strictly lower: 0.4 under 0.9 loads, while the equal pair 0.5 and 0.5
  // is refused.
  const Case cases[] = {
      {R"("emissionColorBrightTime": 0.9, "emissionColorDarkTime": 0.4)", true},
      {R"("emissionColorBrightTime": 0.5, "emissionColorDarkTime": 0.5)", false},
      {R"("emissionColorBrightTime": 0.3, "emissionColorDarkTime": 0.6)", false},
  };
  // The process id keeps test processes running side by side out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("drift-flash-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before Load reads it.
    std::ofstream(dir / "Rock.json") << R"({"name": "Rock", "components": [{"type": "DriftFlash", )" << c.fields
                                     << "}]}";
    // New for each case; a "Rock" kept from an earlier pass would otherwise answer Has.
    PrefabLibrary library;
    RegisterDriftPrefabComponents(library);
    Log::SetQuiet(true);
    library.Load(dir);
    Log::SetQuiet(false);
    EXPECT_EQ(library.Has("Rock"), c.loads);
  }
  std::filesystem::remove_all(dir);
}

TEST(DriftTemplateFields, AConverterNeedsItsBlockTemplate) {
  const auto dir = std::filesystem::temp_directory_path() / ("drift-converter-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "A.json") << R"({"name": "A", "components": [{"type": "ConverterController"}]})";
  std::ofstream(dir / "B.json")
      << R"({"name": "B", "components": [{"type": "ConverterController", "resourceTemplate": ""}]})";
  // The named block is not in this directory, yet C must load: the name is kept as text and need
  // not resolve at load time.
  std::ofstream(dir / "C.json")
      << R"({"name": "C", "components": [{"type": "ConverterController", "resourceTemplate": "drift/ResourceBlock"}]})";
  PrefabLibrary library;
  RegisterDriftPrefabComponents(library);
  Log::SetQuiet(true);
  library.Load(dir);
  Log::SetQuiet(false);
  EXPECT_FALSE(library.Has("A"));
  EXPECT_FALSE(library.Has("B"));
  ASSERT_TRUE(library.Has("C"));
  EXPECT_EQ(library.Get("C")->GetComponent<ConverterController>()->resourceTemplateName, "drift/ResourceBlock");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace dy::testing
