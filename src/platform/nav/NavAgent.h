#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/nav/NavObstacle.h"
#include "platform/nav/NavPlanner.h"
#include "platform/scene/Component.h"

namespace dy {

class NavMovement;
class NavPlane;

// A ship's path agent. It flies its node on the flight plane (the parent's local x/z plane at
// planeHeight; the world x/z plane for a root node): destinations are projected onto the plane,
// routes steer around the obstacles of the NavPlane above it, and agents of one plane push apart
// gently. The node turns at a limited rate and flies nose first, speeding up and braking with
// `acceleration`, so that it arrives at rest. All motion runs on scaled game time.
//
// The node moves only through a NavMovement on the same node (AddNavAgent adds both).
//
// Flags, as the ships' arrival test reads them:
//   SetDestination  plans at once, so a changed destination never looks "reached" because the
//                   route to the previous one ended;
//   RequestPath     replans toward the destination at the agent's next frame; PathPending() is
//                   true until then;
//   HasPath         a route exists (from a plan until ResetPath);
//   HasReachedEnd   the agent came within stoppingDistance of the route's end (or touches an
//                   agent that sits on it) and stays so until the next plan.
class NavAgent : public Behaviour<NavAgent> {
 public:
  // Tuning (local units of the plane node, seconds, degrees).
  float speed = 6.0f;              // top speed
  float acceleration = 8.0f;       // speeding up and braking
  float angularSpeed = 240.0f;     // turning, degrees per second
  float stoppingDistance = 0.25f;  // how near the end counts as arrived
  float radius = 0.8f;             // kept from obstacles and from other agents
  float planeHeight = 0.0f;        // local height of the flight plane under the parent
  float separationSpeed = 1.5f;    // how fast touching agents drift apart
  bool updateRotation = true;      // turn the node to face where it flies
  float bankDegrees = 15.0f;       // roll into turns at the full turning rate

  // The destination, projected onto the plane; plans a route at once.
  void SetDestination(glm::vec3 worldPosition);
  // Plans again toward the destination at the agent's next frame.
  void RequestPath();
  // Drops the route; HasPath and HasReachedEnd become false.
  void ResetPath();

  // Stopped, the agent brakes to rest and holds still; the route and the flags stay.
  void SetStopped(bool stopped) { stopped_ = stopped; }
  bool IsStopped() const { return stopped_; }

  bool PathPending() const { return pending_; }
  bool HasPath() const { return hasPath_; }
  bool HasReachedEnd() const { return reached_; }
  // What is left of the route: from the node (projected onto the plane) along the corners to
  // the end. 0 without a route.
  float GetRemainingDistance() const;
  // Whether the last plan reached the destination, not only the nearest free point.
  bool IsPathComplete() const { return route_.complete; }

  // The destination on the plane, in world space.
  glm::vec3 GetDestination() const;
  // The end of the route and its corners, in world space.
  glm::vec3 GetPathEnd() const;
  std::vector<glm::vec3> GetCorners() const;
  // Velocity on the plane, in world space; its length is the current speed.
  glm::vec3 GetVelocity() const;
  float GetCurrentSpeed() const { return currentSpeed_; }
  // Where the nose points on the plane, degrees about the plane's up axis (0 = local +z).
  float GetHeading() const { return heading_; }

  // The plane the agent flies on; null for an agent without a NavPlane above it.
  NavPlane* GetPlane() const { return plane_; }
  // The movement component on the same node, or null.
  NavMovement* GetMovement() const;

  // One step of `dt` game seconds: settles a requested plan, then moves the node when `move`.
  // The frame calls it through NavMovement (move) or the agent's own update (no movement).
  void Step(float dt, bool move);
  // Takes over the node's current place and heading (after tweens moved it).
  void SyncFromNode();

  std::string TypeName() const override { return "NavAgent"; }
  void Dump(nlohmann::json& out) const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  NavAgent() = default;
  // A copy has the tuning, not the route or the plane.
  NavAgent(const NavAgent& other);
  ~NavAgent() override;

 private:
  // Plane coordinates: the parent's local x/z.
  glm::vec2 ToPlane(glm::vec3 world) const;
  glm::vec3 ToWorld(glm::vec2 p, float height) const;
  glm::vec2 PlanePosition() const;
  const std::vector<NavObstacle>& Obstacles() const;
  void Plan();
  void SettlePending();
  void UpdateReached();
  bool EndTakenByNeighbour(glm::vec2 position) const;
  void Steer(float dt);
  glm::vec2 Separation(glm::vec2 position) const;
  glm::vec2 KeepOffObstacles(glm::vec2 from, glm::vec2 to) const;
  void ApplyToNode(glm::vec2 position, float turnRate, float dt);
  void ReadHeadingFromNode();
  void JoinPlane();
  void LeavePlane();
  long long FrameNumber() const;

  glm::vec2 destination_{0.0f};
  bool hasDestination_ = false;
  NavRoute route_;
  size_t corner_ = 1;  // the corner being flown to
  bool hasPath_ = false;
  bool reached_ = false;
  bool pending_ = false;
  long long pendingFrame_ = 0;
  bool stopped_ = false;
  float currentSpeed_ = 0.0f;
  float heading_ = 0.0f;
  float bank_ = 0.0f;
  // The rotation last given to the node; any other means something else turned it.
  glm::quat writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool wroteRotation_ = false;
  long long ownFrames_ = 0;
  NavPlane* plane_ = nullptr;
  const Node* planeParent_ = nullptr;  // the parent the plane was looked up from
  friend class NavPlane;
};

// Adds an agent and its movement component to the node.
NavAgent& AddNavAgent(Node& node);

}  // namespace dy
