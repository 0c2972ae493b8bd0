#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavMovement.h"
#include "platform/nav/NavPlane.h"
#include "platform/tween/Tweens.h"

namespace dy::test {

// An app with tweens and a "Ships" node carrying the flight plane; frames run in the app's order
// (updates, tweens, late updates, destroys) without the facilities the agent does not use.
class NavFixture : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  NavFixture() : ships(app.scenes.GetActiveScene().CreateNode("Ships")) {
    app.tweens = std::make_shared<Tweens>();
    plane = &ships.AddComponent<NavPlane>();
  }

  NavAgent& Ship(const std::string& name, glm::vec3 localPosition, float headingDegrees = 0.0f) {
    Node& node = ships.CreateChild(name);
    node.SetLocalPosition(localPosition);
    node.SetLocalEulerAngles({0.0f, headingDegrees, 0.0f});
    return AddNavAgent(node);
  }

  void Frame(float realSeconds = kFrame) {
    app.time.Advance(realSeconds);
    Behaviours& behaviours = app.scenes.GetBehaviours();
    behaviours.RunUpdates();
    app.tweens->Update(app.time.GetDeltaTime(), app.time.GetUnscaledDeltaTime());
    behaviours.RunLateUpdates();
    app.scenes.FlushDestroys();
  }

  // Runs frames until `done` holds; returns the real seconds it took, or -1 after `limit`.
  float RunUntil(const std::function<bool()>& done, float limit, const std::function<void()>& eachFrame = {}) {
    float elapsed = 0.0f;
    while (elapsed < limit) {
      if (done()) return elapsed;
      Frame();
      elapsed += kFrame;
      if (eachFrame) eachFrame();
    }
    return done() ? elapsed : -1.0f;
  }

  void Run(float seconds, const std::function<void()>& eachFrame = {}) {
    RunUntil([] { return false; }, seconds, eachFrame);
  }

  // The ships' arrival test.
  static bool Arrived(const NavAgent& a) {
    return !a.IsStopped() && !a.PathPending() && (a.HasReachedEnd() || !a.HasPath());
  }

  static glm::vec2 Flat(glm::vec3 p) { return {p.x, p.z}; }

  App app;
  Node& ships;
  NavPlane* plane = nullptr;
};

}  // namespace dy::test
