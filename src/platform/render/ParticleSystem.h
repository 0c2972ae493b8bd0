#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace dy {

// What a particle system does once it has stopped and its last particle has died.
enum class ParticleStopAction { None, Disable, Destroy, Callback };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleSpace { Local, World };
enum class EmitShape { Point, Sphere, Cone };

// Components on a particle system's node that want the Callback stop action's report.
class ParticleStopListener {
 public:
  virtual ~ParticleStopListener() = default;
  virtual void OnParticleSystemStopped() = 0;
};

struct Particle {
  glm::vec3 position{0.0f};  // in the simulation space
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 1.0f;
  glm::vec4 startColor{1.0f};
};

struct ParticleBurst {
  float time = 0.0f;  // seconds into each cycle
  int count = 10;
};

// A key of a colour or size curve over a particle's life, t in [0, 1].
struct ColorKey {
  float t = 0.0f;
  glm::vec4 value{1.0f};
};
struct FloatKey {
  float t = 0.0f;
  float value = 1.0f;
};

// Camera-facing round sprites simulated on the CPU in game time.
// A cycle lasts main.duration; a looping system starts the next cycle, a non-looping one stops
// emitting after one. Stop() stops emitting; once the last particle has died the system is
// stopped and its stop action runs (Callback: every ParticleStopListener on the node is told).
class ParticleSystem : public Behaviour<ParticleSystem, Renderer> {
 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;  // plays whenever the node is switched on
    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
    float startSpeedMin = 2.0f, startSpeedMax = 2.0f;
    float startSizeMin = 0.3f, startSizeMax = 0.3f;
    glm::vec4 startColor{1.0f};
    float gravityModifier = 0.0f;  // times 9.81 m/s^2 downwards
    float drag = 0.0f;             // fraction of speed lost per second
    ParticleSpace simulationSpace = ParticleSpace::Local;
    int maxParticles = 500;
    bool useUnscaledTime = false;
    ParticleStopAction stopAction = ParticleStopAction::None;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<ParticleBurst> bursts;
  };
  struct ShapeModule {
    EmitShape shape = EmitShape::Cone;
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // in the node's space
    float angle = 25.0f;                    // cone half-angle, degrees
    float radius = 0.1f;                    // start positions lie within this distance
  };
  struct LifetimeModule {
    std::vector<ColorKey> color;  // multiplies the start colour; empty = unchanged
    std::vector<FloatKey> size;   // multiplies the start size; empty = unchanged
  };

  ParticleSystem();
  ParticleSystem(const ParticleSystem& other);

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  LifetimeModule overLifetime;
  // Null: soft additive white sprites.
  std::shared_ptr<Material> material;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  void Emit(int count);
  // Advances the simulation; the scene calls it every frame with the frame time.
  void Simulate(float seconds);

  bool IsPlaying() const { return state_ == State::Playing; }
  bool IsStopped() const { return state_ == State::Stopped; }
  bool IsEmitting() const { return emitting_; }
  // Emitting or with particles left, here or (withChildren) on a child system.
  bool IsAlive(bool withChildren = true) const;
  int GetParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& GetParticles() const { return particles_; }
  float GetTime() const { return time_; }

  // A particle's colour and size now.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // A particle's position in world space.
  glm::vec3 WorldPositionOf(const Particle& p) const;

  std::string TypeName() const override { return "ParticleSystem"; }
  Kind GetKind() const override { return Kind::Particles; }
  void Dump(nlohmann::json& out) const override;
  void Update() override;
  bool WantsUpdate() const override { return true; }

 protected:
  void OnRendererEnable() override;
  void OnRendererDisable() override;

 private:
  enum class State { Stopped, Playing, Stopping };
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);
  void SpawnOne();
  void RunBursts(float from, float to);
  void FinishStopping();
  void RefreshBounds();
  float Range(float lo, float hi);

  // Each copy draws its own random sequence.
  struct Rng {
    Rng();
    Rng(const Rng&) : Rng() {}
    Rng& operator=(const Rng&) { return *this; }
    std::minstd_rand engine;
  };

  std::vector<Particle> particles_;
  State state_ = State::Stopped;
  bool emitting_ = false;
  float time_ = 0.0f;
  float emitDebt_ = 0.0f;
  Rng rng_;
};

}  // namespace dy
