#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy::test {

using Journal = std::vector<std::string>;

// Writes "<id>.<step>" into a shared journal for every lifecycle step it receives. Optional hooks
// let a test act from inside a step.
class Probe : public Behaviour<Probe> {
 public:
  Probe(Journal* journal, std::string id) : journal_(journal), id_(std::move(id)) {}

  void Awake() override { Note("awake", onAwake); }
  void OnEnable() override { Note("enable", onEnable); }
  void Start() override { Note("start", onStart); }
  void Update() override { Note("update", onUpdate); }
  void LateUpdate() override { Note("late", onLate); }
  void OnDisable() override { Note("disable", onDisable); }
  void OnDestroy() override { Note("destroy", onDestroy); }

  std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate, onLate, onDisable, onDestroy;
  const std::string& Id() const { return id_; }

 private:
  void Note(const char* step, const std::function<void(Probe&)>& hook) {
    if (journal_) journal_->push_back(id_ + "." + step);
    if (hook) hook(*this);
  }
  Journal* journal_;
  std::string id_;
};

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The angle of the rotation that takes one orientation to the other, in double precision so that
// the measure itself does not blur small gaps.
inline float RotationGapDegrees(glm::quat a, glm::quat b) {
  const glm::dquat d = glm::conjugate(glm::normalize(glm::dquat(a))) * glm::normalize(glm::dquat(b));
  const double v = glm::length(glm::dvec3(d.x, d.y, d.z));
  return static_cast<float>(glm::degrees(2.0 * std::atan2(v, std::abs(d.w))));
}

}  // namespace dy::test
