#include "platform/nav/NavAgent.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/nav/NavMovement.h"
#include "platform/nav/NavPlane.h"
#include "platform/scene/Node.h"

namespace dy {
namespace {

const std::vector<NavObstacle> kNoObstacles;

// Signed difference b - a of two headings, in (-180, 180].
float AngleDelta(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

float HeadingOf(glm::vec2 direction) { return glm::degrees(std::atan2(direction.x, direction.y)); }

glm::vec2 Forward(float heading) {
  const float a = glm::radians(heading);
  return {std::sin(a), std::cos(a)};
}

// The fastest speed from which braking at `a` still stops within `distance`, counting the
// distance this frame's step covers before the brakes act (v^2 / 2a + v dt <= distance).
float BrakingSpeed(float distance, float a, float dt) {
  a = std::max(a, 1e-3f);
  return std::max(0.0f, -a * dt + std::sqrt(a * a * dt * dt + 2.0f * a * std::max(distance, 0.0f)));
}

float MoveTowards(float value, float target, float maxStep) {
  if (value < target) return std::min(value + maxStep, target);
  return std::max(value - maxStep, target);
}

}  // namespace

NavAgent::NavAgent(const NavAgent& other)
    : Behaviour(other),
      speed(other.speed),
      acceleration(other.acceleration),
      angularSpeed(other.angularSpeed),
      stoppingDistance(other.stoppingDistance),
      radius(other.radius),
      planeHeight(other.planeHeight),
      separationSpeed(other.separationSpeed),
      updateRotation(other.updateRotation),
      bankDegrees(other.bankDegrees) {}

NavAgent::~NavAgent() { LeavePlane(); }

NavAgent& AddNavAgent(Node& node) {
  NavAgent& agent = node.AddComponent<NavAgent>();
  node.AddComponent<NavMovement>();
  return agent;
}

// --- Plane coordinates ---------------------------------------------------------------------

glm::vec2 NavAgent::ToPlane(glm::vec3 world) const {
  const Node* parent = GetNode().GetParent();
  const glm::vec3 local = parent != nullptr ? parent->InverseTransformPoint(world) : world;
  return {local.x, local.z};
}

glm::vec3 NavAgent::ToWorld(glm::vec2 p, float height) const {
  const glm::vec3 local(p.x, height, p.y);
  const Node* parent = GetNode().GetParent();
  return parent != nullptr ? parent->TransformPoint(local) : local;
}

glm::vec2 NavAgent::PlanePosition() const {
  const glm::vec3 local = GetNode().GetLocalPosition();
  return {local.x, local.z};
}

const std::vector<NavObstacle>& NavAgent::Obstacles() const {
  return plane_ != nullptr ? plane_->obstacles : kNoObstacles;
}

long long NavAgent::FrameNumber() const {
  const App* app = GetApp();
  return app != nullptr ? app->time.GetFrameCount() : ownFrames_;
}

// --- Orders --------------------------------------------------------------------------------

void NavAgent::SetDestination(glm::vec3 worldPosition) {
  destination_ = ToPlane(worldPosition);
  hasDestination_ = true;
  Plan();
}

void NavAgent::RequestPath() {
  pending_ = true;
  pendingFrame_ = FrameNumber();
}

void NavAgent::ResetPath() {
  route_ = NavRoute();
  corner_ = 1;
  hasPath_ = false;
  reached_ = false;
  pending_ = false;
}

void NavAgent::Plan() {
  if (!hasDestination_) destination_ = PlanePosition();
  route_ = NavPlanner().Plan(PlanePosition(), destination_, Obstacles(), radius);
  corner_ = 1;
  hasPath_ = true;
  reached_ = false;
  UpdateReached();
}

void NavAgent::SettlePending() {
  if (!pending_ || FrameNumber() <= pendingFrame_) return;
  pending_ = false;
  Plan();
}

// --- Reading -------------------------------------------------------------------------------

float NavAgent::GetRemainingDistance() const {
  if (!hasPath_ || route_.corners.size() < 2) return 0.0f;
  const size_t next = std::min(corner_, route_.corners.size() - 1);
  float total = glm::length(route_.corners[next] - PlanePosition());
  for (size_t i = next + 1; i < route_.corners.size(); ++i) {
    total += glm::length(route_.corners[i] - route_.corners[i - 1]);
  }
  return total;
}

glm::vec3 NavAgent::GetDestination() const { return ToWorld(destination_, planeHeight); }

glm::vec3 NavAgent::GetPathEnd() const {
  if (route_.corners.empty()) return ToWorld(PlanePosition(), planeHeight);
  return ToWorld(route_.corners.back(), planeHeight);
}

std::vector<glm::vec3> NavAgent::GetCorners() const {
  std::vector<glm::vec3> out;
  if (!hasPath_) return out;
  out.reserve(route_.corners.size());
  for (const glm::vec2& c : route_.corners) out.push_back(ToWorld(c, planeHeight));
  return out;
}

glm::vec3 NavAgent::GetVelocity() const {
  const glm::vec2 v = Forward(heading_) * currentSpeed_;
  const Node* parent = GetNode().GetParent();
  const glm::vec3 local(v.x, 0.0f, v.y);
  return parent != nullptr ? parent->TransformDirection(local) : local;
}

NavMovement* NavAgent::GetMovement() const { return GetNode().GetComponent<NavMovement>(); }

// --- Arrival -------------------------------------------------------------------------------

bool NavAgent::EndTakenByNeighbour(glm::vec2 position) const {
  if (plane_ == nullptr || route_.corners.empty()) return false;
  const glm::vec2 end = route_.corners.back();
  for (const NavAgent* other : plane_->GetAgents()) {
    if (other == this) continue;
    const float contact = radius + other->radius;
    if (glm::length(other->PlanePosition() - end) <= contact &&
        glm::length(position - end) <= contact + stoppingDistance) {
      return true;
    }
  }
  return false;
}

void NavAgent::UpdateReached() {
  if (!hasPath_ || reached_) return;
  const glm::vec2 position = PlanePosition();
  const bool onLastLeg = corner_ + 1 >= route_.corners.size();
  if ((onLastLeg && GetRemainingDistance() <= stoppingDistance) || EndTakenByNeighbour(position)) {
    reached_ = true;
  }
}

// --- Motion --------------------------------------------------------------------------------

void NavAgent::Step(float dt, bool move) {
  if (GetApp() == nullptr) ++ownFrames_;
  // Moved under another parent: it flies on that parent's plane now.
  if (GetNode().GetParent() != planeParent_) JoinPlane();
  SettlePending();
  if (move) Steer(std::max(dt, 0.0f));
  UpdateReached();
}

void NavAgent::ReadHeadingFromNode() {
  const glm::vec3 forward = GetNode().GetLocalRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
  if (std::abs(forward.x) + std::abs(forward.z) > 1e-4f) heading_ = HeadingOf({forward.x, forward.z});
}

void NavAgent::SyncFromNode() {
  ReadHeadingFromNode();
  currentSpeed_ = 0.0f;
  bank_ = 0.0f;
  // Whatever moved the node may have carried it off the route: plan from where it is now.
  if (hasPath_ && !reached_ && !pending_) Plan();
}

void NavAgent::Steer(float dt) {
  const glm::vec2 start = PlanePosition();
  // Turned by something else (set up after creation, or a rotation tween): fly on from there.
  if (updateRotation && (!wroteRotation_ || GetNode().GetLocalRotation() != writtenRotation_)) ReadHeadingFromNode();
  float targetSpeed = 0.0f;
  float turnRate = 0.0f;
  const bool flying = hasPath_ && !reached_ && !stopped_ && route_.corners.size() >= 2;
  if (flying) {
    // Corners are passed once near enough; the end is never skipped.
    const float passDistance = std::max(stoppingDistance, radius * 0.5f);
    while (corner_ + 1 < route_.corners.size() && glm::length(route_.corners[corner_] - start) <= passDistance) {
      ++corner_;
    }
    const glm::vec2 target = route_.corners[corner_];
    const glm::vec2 toTarget = target - start;
    const float toTargetLength = glm::length(toTarget);
    if (toTargetLength > 1e-5f) {
      const float error = AngleDelta(heading_, HeadingOf(toTarget));
      const float maxTurn = angularSpeed * dt;
      const float turn = std::clamp(error, -maxTurn, maxTurn);
      heading_ = std::fmod(heading_ + turn + 360.0f, 360.0f);
      turnRate = dt > 0.0f ? turn / dt : 0.0f;
      // Fly nose first: little speed while the nose is far off the course, so the ship turns
      // nearly on the spot instead of circling its target.
      const float alignment = std::cos(glm::radians(std::abs(error) - std::abs(turn)));
      targetSpeed = speed * std::max(alignment, 0.05f);
    }
    // Brake for the end, and for sharp corners on the way.
    const float brakeReach = 2.0f * std::max(acceleration, 1e-3f);
    targetSpeed = std::min(targetSpeed, BrakingSpeed(GetRemainingDistance(), acceleration, dt));
    if (corner_ + 1 < route_.corners.size()) {
      const glm::vec2 in = target - route_.corners[corner_ - 1];
      const glm::vec2 out = route_.corners[corner_ + 1] - target;
      if (glm::length(in) > 1e-5f && glm::length(out) > 1e-5f) {
        const float bend = std::abs(AngleDelta(HeadingOf(in), HeadingOf(out)));
        const float cornerSpeed = speed * std::max(1.0f - bend / 180.0f, 0.2f);
        targetSpeed = std::min(targetSpeed, std::sqrt(cornerSpeed * cornerSpeed + brakeReach * toTargetLength));
      }
    }
  }
  currentSpeed_ = MoveTowards(currentSpeed_, targetSpeed, acceleration * dt);
  float stepLength = currentSpeed_ * dt;
  // Never past the end: neither on the last leg nor while coming to rest after arriving.
  const bool lastLeg = hasPath_ && !route_.corners.empty() && corner_ + 1 >= route_.corners.size();
  if (lastLeg) stepLength = std::min(stepLength, glm::length(route_.corners.back() - start));

  glm::vec2 next = start + Forward(heading_) * stepLength;
  if (!stopped_) next += Separation(next) * dt;
  next = KeepOffObstacles(start, next);
  ApplyToNode(next, turnRate, dt);
}

glm::vec2 NavAgent::Separation(glm::vec2 position) const {
  glm::vec2 push(0.0f);
  if (plane_ == nullptr || separationSpeed <= 0.0f) return push;
  const auto& agents = plane_->GetAgents();
  const auto self = std::find(agents.begin(), agents.end(), this);
  const size_t selfIndex = static_cast<size_t>(self - agents.begin());
  for (size_t i = 0; i < agents.size(); ++i) {
    const NavAgent* other = agents[i];
    if (other == this) continue;
    const float contact = radius + other->radius;
    if (contact <= 0.0f) continue;
    const glm::vec2 away = position - other->PlanePosition();
    const float distance = glm::length(away);
    if (distance >= contact) continue;
    glm::vec2 direction;
    if (distance > 1e-4f) {
      direction = away / distance;
    } else {
      // Exactly on top of each other: split along a fixed line, the earlier agent one way.
      direction = glm::vec2(1.0f, 0.0f) * (selfIndex < i ? -1.0f : 1.0f);
    }
    // Gentle: the deeper the overlap, the faster the drift, never faster than separationSpeed.
    // An agent that holds still (stopped or carried by tweens) does not give way, so the other
    // takes the whole push.
    const bool otherHolds =
        other->stopped_ || other->GetMovement() == nullptr || !other->GetMovement()->IsActiveAndEnabled();
    const float share = otherHolds ? 1.0f : 0.5f;
    push += direction * (separationSpeed * 2.0f * share * (contact - distance) / contact);
  }
  const float length = glm::length(push);
  return length > separationSpeed ? push * (separationSpeed / length) : push;
}

glm::vec2 NavAgent::KeepOffObstacles(glm::vec2 from, glm::vec2 to) const {
  // An agent already inside an obstacle (a tween left it there) flies out along its route;
  // one that is outside is never let in.
  for (const NavObstacle& o : Obstacles()) {
    if (o.SignedDistance(from, radius) >= 0.0f && o.SignedDistance(to, radius) < 0.0f) to = o.PushOut(to, radius);
  }
  return to;
}

void NavAgent::ApplyToNode(glm::vec2 position, float turnRate, float dt) {
  Node& node = GetNode();
  glm::vec3 local = node.GetLocalPosition();
  // Lifted off the plane (and left there by a tween): glide back at the climbing pace of top speed.
  local.y = MoveTowards(local.y, planeHeight, speed * dt);
  local.x = position.x;
  local.z = position.y;
  node.SetLocalPosition(local);
  if (!updateRotation) return;
  const float rate = angularSpeed > 0.0f ? std::clamp(turnRate / angularSpeed, -1.0f, 1.0f) : 0.0f;
  bank_ = MoveTowards(bank_, -rate * bankDegrees, bankDegrees * 4.0f * dt);
  const glm::quat yaw = glm::angleAxis(glm::radians(heading_), glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::quat roll = glm::angleAxis(glm::radians(bank_), glm::vec3(0.0f, 0.0f, 1.0f));
  writtenRotation_ = yaw * roll;
  wroteRotation_ = true;
  node.SetLocalRotation(writtenRotation_);
}

// --- Lifecycle -----------------------------------------------------------------------------

void NavAgent::JoinPlane() {
  LeavePlane();
  const Node* parent = GetNode().GetParent();
  planeParent_ = parent;
  NavPlane* plane = parent != nullptr ? parent->GetComponentInParent<NavPlane>() : nullptr;
  if (plane == nullptr) return;
  plane_ = plane;
  plane_->Register(*this);
}

void NavAgent::LeavePlane() {
  if (plane_ != nullptr) plane_->Unregister(*this);
  plane_ = nullptr;
}

void NavAgent::Awake() { SyncFromNode(); }

void NavAgent::OnEnable() { JoinPlane(); }

void NavAgent::OnDisable() { LeavePlane(); }

void NavAgent::Update() {
  const NavMovement* movement = GetMovement();
  if (movement != nullptr && movement->IsActiveAndEnabled()) {
    // The movement component steps the agent; settle a request here too, whichever runs first.
    SettlePending();
    return;
  }
  Step(0.0f, false);
}

void NavAgent::Dump(nlohmann::json& out) const {
  const glm::vec3 destination = GetDestination();
  out["destination"] = {destination.x, destination.y, destination.z};
  out["hasPath"] = hasPath_;
  out["pathPending"] = pending_;
  out["reachedEnd"] = reached_;
  out["isStopped"] = stopped_;
  out["remainingDistance"] = GetRemainingDistance();
  out["speed"] = currentSpeed_;
}

}  // namespace dy
