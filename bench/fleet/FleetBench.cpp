#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fleet/SpaceshipController.h"
#include "fleet/SpaceshipManager.h"
#include "platform/app/App.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavPlane.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"

namespace dy {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A ship with the agent, sound source, display and effects the templates give it.
void AddShip(Node& parent, int i) {
  Node& ship = parent.CreateChild("Fighter");
  ship.SetActive(false);
  ship.SetLocalPosition({static_cast<float>(i % 4) * 3.0f - 4.5f, 0.0f, static_cast<float>(i / 4) * 3.0f + 20.0f});
  AddNavAgent(ship);
  ship.AddComponent<AudioSource>();
  Node& canvas = ship.CreateChild("Canvas");
  canvas.SetActive(false);
  Node& progress = canvas.CreateChild("Progress");
  progress.CreateChild("Icon").AddComponent<Image>();
  progress.CreateChild("Active").AddComponent<Image>().type = ImageType::Filled;
  Node& effects = ship.CreateChild("Effects");
  for (const char* name : {"Fix", "Drift", "Smoke"}) effects.CreateChild(name).SetActive(false);
  effects.CreateChild("Build").AddComponent<LineRenderer>();
  ship.AddComponent<SpaceshipController>();
  ship.SetActive(true);
}

// The scene of the measured frames: the fleet manager and, with `ships` > 0, that many ships each
// chasing an object that circles the station faster than a ship flies, so that every ship stays
// busy re-targeting, steering and keeping off its neighbours on every frame.
struct FleetScene {
  explicit FleetScene(int ships) {
    app.tweens = std::make_shared<Tweens>();
    Scene& scene = app.scenes.GetActiveScene();
    if (ships == 0) return;
    Node& parent = scene.CreateNode("SpaceshipParent");
    parent.SetPosition({0.0f, 8.0f, 0.0f});
    parent.AddComponent<NavPlane>();
    Node& node = scene.CreateNode("SpaceshipManager");
    node.SetActive(false);
    auto& fleet = node.AddComponent<SpaceshipManager>();
    fleet.spaceshipParent = parent.GetHandle();
    node.SetActive(true);
    for (int i = 0; i < ships; ++i) AddShip(parent, i);
    for (int i = 0; i < ships; ++i) {
      Node& target = scene.CreateNode("Meteorite");
      target.SetTag("Meteorite");
      targets.push_back(&target);
      fleet.InsertOperationCommand(SpaceshipStatus::GotoCollection, &target);
    }
  }

  void Frame() {
    t += kFrame;
    for (std::size_t i = 0; i < targets.size(); ++i) {
      const float a = 1.5f * t + static_cast<float>(i) * 0.785f;
      targets[i]->SetPosition({40.0f * std::cos(a), 0.0f, 40.0f * std::sin(a)});
    }
    app.Tick(kFrame);
  }

  App app;
  std::vector<Node*> targets;
  float t = 0.0f;
};

void BM_MainFrame(benchmark::State& state) {
  FleetScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Frame();
  state.SetLabel(state.range(0) == 0 ? "empty scene" : "ships all busy");
}
BENCHMARK(BM_MainFrame)->Arg(0)->Arg(8);

}  // namespace
}  // namespace dy
