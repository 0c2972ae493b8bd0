/*
 * Simulates particles on the CPU and reports their colour, size, position and bounds. Update feeds
 * frame time to Simulate, which ages and moves the living particles, removes the expired, spawns
 * new ones from the rate and the bursts, then refreshes the bounds. Play, Stop and the enable and
 * disable hooks only change the shared state and emission flag. The stop action runs from
 * Simulate, once emission is off and no particle is left.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace dy {
namespace {

constexpr float kGravity = 9.81f;

// The atomic step gives systems built on different threads different seeds; the first is 12345 +
// 7919 = 20264.
unsigned NextSeed() {
  static std::atomic<unsigned> next{12345u};
  return next += 7919u;
}

// Keys must be in ascending t. Times outside the keys take the nearest end value, and those
// between are interpolated: with values 1 at t 0 and 3 at t 0.5, t 0.25 gives f = 0.5 and the
// result 2.
template <class Key, class Value>
Value SampleKeys(const std::vector<Key>& keys, float t, Value fallback) {
  if (keys.empty()) return fallback;
  if (t <= keys.front().t) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].t) {
      const float span = keys[i].t - keys[i - 1].t;
      const float f = span > 0.0f ? (t - keys[i - 1].t) / span : 1.0f;
      return keys[i - 1].value + (keys[i].value - keys[i - 1].value) * f;
    }
  }
  return keys.back().value;
}

// Any unit vector at right angles to `axis`.
glm::vec3 Perpendicular(glm::vec3 axis) {
  // `axis` must have unit length. One lying close to x is crossed with y instead, since the cross
  // product of near-parallel vectors is too short to normalize reliably.
  const glm::vec3 other = std::abs(axis.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  return glm::normalize(glm::cross(axis, other));
}

}  // namespace

ParticleSystem::Rng::Rng() : engine(NextSeed()) {}

ParticleSystem::ParticleSystem() { SetLocalBounds({glm::vec3(0.0f), glm::vec3(0.0f)}); }

// A copy takes the settings, not the running state: a fresh template copy starts idle.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Behaviour<ParticleSystem, Renderer>(other),
      main(other.main),
      emission(other.emission),
      shape(other.shape),
      overLifetime(other.overLifetime),
      material(other.material) {}

float ParticleSystem::Range(float lo, float hi) {
  // An equal or reversed range yields `lo` without using up a random number; the distribution
  // requires lo <= hi.
  if (hi <= lo) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(rng_.engine);
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  if (!withChildren) {
    f(*this);
    return;
  }
  // This system gets no separate call here, so it is reached only through the component query.
  for (ParticleSystem* ps : GetNode().GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) {
    if (ps.state_ == State::Playing) return;
    // Only a start from Stopped rewinds the clock. A system still Stopping resumes where it was,
    // keeping its time and its particles.
    if (ps.state_ == State::Stopped) {
      ps.time_ = 0.0f;
      ps.emitDebt_ = 0.0f;
      // Bursts at time 0 go off as the system starts.
      ps.RunBursts(-1.0f, 0.0f);
    }
    ps.state_ = State::Playing;
    ps.emitting_ = true;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& ps) {
    // Without this check a stopped system would enter Stopping, and the next Simulate would run
    // its stop action again.
    if (ps.state_ == State::Stopped) return;
    ps.emitting_ = false;
    ps.state_ = State::Stopping;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps.particles_.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) SpawnOne();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (emitting_ || !particles_.empty()) return true;
  if (!withChildren) return false;
  for (const ParticleSystem* ps : GetNode().GetComponentsInChildren<ParticleSystem>(true)) {
    if (ps->emitting_ || !ps->particles_.empty()) return true;
  }
  return false;
}

void ParticleSystem::SpawnOne() {
  // At the cap new particles are dropped, not queued, so a burst may come out short.
  if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
  const glm::vec3 axis = glm::length(shape.direction) > 0.0f ? glm::normalize(shape.direction) : glm::vec3(0, 1, 0);
  glm::vec3 dir = axis;
  if (shape.shape != EmitShape::Point) {
    const float maxAngle = shape.shape == EmitShape::Sphere ? glm::pi<float>() : glm::radians(shape.angle);
    // Drawing the cosine evenly, not the angle, spreads directions evenly over the cap's area
    // instead of crowding them at the axis. For a 60 degree cone cos is 0.5, so a draw of 0.5
    // gives cosTheta 0.75.
    const float cosTheta = 1.0f - Range(0.0f, 1.0f) * (1.0f - std::cos(maxAngle));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = Range(0.0f, glm::two_pi<float>());
    const glm::vec3 u = Perpendicular(axis);
    const glm::vec3 v = glm::cross(axis, u);
    dir = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
  }
  Particle p;
  p.position = dir * (shape.radius * Range(0.0f, 1.0f));
  p.velocity = dir * Range(main.startSpeedMin, main.startSpeedMax);
  // The floor keeps age / lifetime finite in ColorOf and SizeOf.
  p.lifetime = std::max(1e-3f, Range(main.startLifetimeMin, main.startLifetimeMax));
  p.startSize = Range(main.startSizeMin, main.startSizeMax);
  p.startColor = main.startColor;
  // World particles are converted once, at birth, so later movement of the node does not carry
  // them along.
  if (main.simulationSpace == ParticleSpace::World) {
    p.position = GetNode().TransformPoint(p.position);
    p.velocity = GetNode().TransformDirection(p.velocity);
  }
  particles_.push_back(p);
}

void ParticleSystem::RunBursts(float from, float to) {
  if (!emission.enabled) return;
  for (const ParticleBurst& b : emission.bursts) {
    // `from` is excluded and `to` included, so back-to-back steps fire a burst once. Passing -1 as
    // `from` lets a burst at time 0 through.
    if (b.time > from && b.time <= to) Emit(b.count);
  }
}

void ParticleSystem::Simulate(float seconds) {
  if (state_ == State::Stopped || seconds < 0.0f) return;
  // Age and move what exists first, so particles born this step start at age 0.
  const glm::vec3 gravity = glm::vec3(0.0f, -kGravity * main.gravityModifier, 0.0f);
  const glm::vec3 localGravity = main.simulationSpace == ParticleSpace::Local
                                     ? glm::vec3(GetNode().GetWorldToLocal() * glm::vec4(gravity, 0.0f))
                                     : gravity;
  // Clamped so that a long step stops a particle instead of reversing it: drag 2 over 0.25 s keeps
  // half the speed, over 0.6 s none.
  const float keep = std::max(0.0f, 1.0f - main.drag * seconds);
  for (Particle& p : particles_) {
    p.age += seconds;
    p.velocity = (p.velocity + localGravity * seconds) * keep;
    p.position += p.velocity * seconds;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    const float duration = std::max(1e-3f, main.duration);
    const float before = time_;
    time_ += seconds;
    if (emission.enabled) {
      // The fraction of a particle carries over between steps. At rate 10 and 0.016 s steps the
      // debt grows by 0.16, so the seventh step reaches 1.12, emits one and keeps 0.12.
      emitDebt_ += emission.rateOverTime * seconds;
      const int whole = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(whole);
      Emit(whole);
    }
    RunBursts(before, std::min(time_, duration));
    // A step may cross the end of a cycle. With duration 5, going from 4.9 to 5.1 fires bursts in
    // (4.9, 5] above, then wraps to 0.1 and fires those up to 0.1. The minimum duration lets this
    // loop end.
    while (time_ >= duration) {
      if (!main.loop) {
        time_ = duration;
        // The state stays Playing until the last particle dies, so IsPlaying outlasts IsEmitting.
        emitting_ = false;
        break;
      }
      time_ -= duration;
      RunBursts(-1.0f, time_);
    }
  }
  RefreshBounds();
  // Kept last because the stop action may disable or destroy the node.
  if (!emitting_ && particles_.empty()) FinishStopping();
}

void ParticleSystem::FinishStopping() {
  // Set before the action, so a listener that calls Play starts a fresh run.
  state_ = State::Stopped;
  switch (main.stopAction) {
    case ParticleStopAction::None:
      break;
    case ParticleStopAction::Disable:
      GetNode().SetActive(false);
      break;
    case ParticleStopAction::Destroy:
      Destroy(&GetNode());
      break;
    case ParticleStopAction::Callback: {
      // Collected first: a listener may switch the node off, which changes nothing here but is
      // safer than calling out while walking the component list.
      std::vector<ParticleStopListener*> listeners;
      for (const auto& c : GetNode().GetComponents()) {
        if (auto* l = dynamic_cast<ParticleStopListener*>(c.get())) listeners.push_back(l);
      }
      for (ParticleStopListener* l : listeners) l->OnParticleSystemStopped();
      break;
    }
  }
}

void ParticleSystem::RefreshBounds() {
  if (particles_.empty()) {
    SetLocalBounds({glm::vec3(0.0f), glm::vec3(0.0f)});
    return;
  }
  const bool world = main.simulationSpace == ParticleSpace::World;
  const glm::mat4 toLocal = world ? GetNode().GetWorldToLocal() : glm::mat4(1.0f);
  // Inverted extremes, so the first particle replaces both corners.
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const Particle& p : particles_) {
    const glm::vec3 q = world ? glm::vec3(toLocal * glm::vec4(p.position, 1.0f)) : p.position;
    const float r = SizeOf(p) * 0.5f;
    lo = glm::min(lo, q - r);
    hi = glm::max(hi, q + r);
  }
  SetLocalBounds(Bounds::FromMinMax(lo, hi));
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
  return p.startColor * SampleKeys(overLifetime.color, p.age / p.lifetime, glm::vec4(1.0f));
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.startSize * SampleKeys(overLifetime.size, p.age / p.lifetime, 1.0f);
}

glm::vec3 ParticleSystem::WorldPositionOf(const Particle& p) const {
  // Local particles go through the node's current transform and so follow it.
  return main.simulationSpace == ParticleSpace::World ? p.position : GetNode().TransformPoint(p.position);
}

void ParticleSystem::OnRendererEnable() {
  // Starts this system alone; child systems go by their own playOnAwake.
  if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnRendererDisable() {
  // A switched-off effect is put away silently: no stop action, ready to play again.
  particles_.clear();
  emitting_ = false;
  // The clock and emission debt can stay as they are, since Play resets both from Stopped.
  state_ = State::Stopped;
}

void ParticleSystem::Update() {
  App* app = GetApp();
  if (app == nullptr) return;
  Simulate(app->time.Delta(main.useUnscaledTime));
}

void ParticleSystem::Dump(nlohmann::json& out) const {
  out["playing"] = IsPlaying();
  out["particles"] = GetParticleCount();
  out["loop"] = main.loop;
}

}  // namespace dy
