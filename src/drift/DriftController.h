#pragma once

#include <functional>
#include <string>

#include "core/MoneySource.h"
#include "drift/DriftType.h"
#include "fleet/FleetPorts.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "station/Direction.h"

namespace dy {

class Collider;
class Rigidbody;

// What every drift object asks of the spawner that placed it; bound by the main scene's
// composition. Unbound, nothing is counted and a delivered object goes back to the scene root.
class DriftSpawnerPort {
 public:
  virtual ~DriftSpawnerPort() = default;
  // The live count of `type` goes down by one.
  virtual void LowerLiveCount(DriftType /*type*/) {}
  // Where a delivered object goes back to.
  virtual Node* SpawnerNode() { return nullptr; }
};

// A meteorite, wreckage piece, material tank or resource block: drifts slowly along the side of
// the station it was placed on, expires when nobody taps it, and pays out when a ship carries it
// through the recycle point or hands it to the converter. Switched off, it resets itself for
// reuse and gives its place back to the spawner.
class DriftController : public Behaviour<DriftController> {
 public:
  // Seconds an untapped object drifts before it goes back to the pool.
  static constexpr float DestroyTime = 120.0f;
  static constexpr float kMinSpeed = 0.2f;
  static constexpr float kMaxSpeed = 0.5f;
  // The scale-down of a piece swallowed by the converter.
  static constexpr float kConverterShrinkTime = 0.35f;

  Direction createDirection = Direction::Left;
  DriftType driftType = DriftType::Meteorite;

  std::string TypeName() const override { return "DriftController"; }
  void Dump(nlohmann::json& out) const override;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;

  // Sets the object drifting along `direction`'s side with a fresh speed and sense.
  void StartMove(Direction direction, DriftType type);
  // Tapped: off the tap layer, lifetime stopped; it keeps drifting until a ship stops it.
  void BeCollected();
  void StopMove() { isMove = false; }
  // The carrying ship has reached its drop point: back under the spawner, body non-kinematic. A
  // piece that no trigger took on the way is delivered here all the same (wreckage to the working
  // converter, the rest as at the recycle point), so that none is left hanging where it was
  // dropped, holding its place in the field.
  void Recycle();
  // Taken in by a converter: shrinks away, goes back to the pool and counts for the Drift
  // mission. Called by the converter that counted the piece.
  void EnterConverter();

  // A converter takes the piece in: true the first time since the piece was last switched on,
  // false after, so that a piece touching a converter's trigger twice is one piece.
  bool TakeIntoConverter() {
    if (takenIn_) return false;
    takenIn_ = true;
    return true;
  }

  bool IsCollection() const { return isCollection; }
  bool IsMove() const { return isMove; }
  float TempTime() const { return tempTime; }
  float MoveTime() const { return moveTime; }
  int MoveDirection() const { return moveDirection; }
  int ModelLayer() const { return modelLayer; }

  // The money a delivery through the recycle point pays at `multiplier`; 0 for what pays nothing.
  static int RecyclePayout(DriftType type, float multiplier);

 private:
  void EnsureStarted();
  void OnRecyclePoint();
  // Pays `amount` from `source` through the coin animation; with `countsForDrift` the Drift mission counts
  // one when it is paid.
  void Award(int amount, MoneySource source, bool countsForDrift) const;
  Rigidbody* Body() const;

  bool isCollection = false;
  bool isMove = false;
  float tempTime = 0.0f;
  float moveTime = kMinSpeed;
  int moveDirection = 1;
  int modelLayer = 0;
  bool started_ = false;
  // Being swallowed by the converter.
  bool shrinking_ = false;
  bool takenIn_ = false;
};

// What a ship collecting a drift object does to it (bound as the scene's DriftObjectPort).
class DriftObjects : public DriftObjectPort {
 public:
  void StopMove(Node& object) override;
  void StopObjectFlash(Node& object) override;
  void Recycle(Node& object) override;
  void ResetParentConverter(Node& block) override;
};

}  // namespace dy
