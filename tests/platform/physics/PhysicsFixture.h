/*
 * Gives physics tests a fresh app for every test, with helpers that add a box or a ball to its
 * active scene.
 */
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/App.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace dy::test {

// An app with physics and nothing else, and helpers that place colliders in its active scene.
class PhysicsFixture : public ::testing::Test {
 public:
  // Physics must be in place before any collider is added, as colliders register with it when they
  // join the scene.
  PhysicsFixture() { app.physics = std::make_shared<Physics>(); }

  Physics& physics() { return *app.physics; }
  Scene& scene() { return app.scenes.GetActiveScene(); }

  // The size is the full edge length, so a default box at the origin reaches up to y = 0.5.
  Node& Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) {
    Node& n = scene().CreateNode(name);
    n.SetPosition(position);
    n.AddComponent<BoxCollider>().size = size;
    return n;
  }
  Node& Ball(const std::string& name, glm::vec3 position, float radius = 0.5f) {
    Node& n = scene().CreateNode(name);
    n.SetPosition(position);
    n.AddComponent<SphereCollider>().radius = radius;
    return n;
  }

  App app;
};

}  // namespace dy::test
