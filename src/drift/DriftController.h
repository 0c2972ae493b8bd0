#pragma once

#include <functional>
#include <string>

#include "drift/DriftType.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "core/MissionType.h"
#include "station/Direction.h"

namespace dy {

class Collider;
class Rigidbody;
struct SpaceshipHooks;

// What every drift object asks of the game around it. One set for all objects: the main scene
// (and the spawner) fill it in once. Unset hooks fall back as noted.
struct DriftObjectHooks {
  // The spawner's live count of `type` goes down by one. Set by the spawner to its DestroyDrift.
  // Unset: nothing is counted.
  std::function<void(DriftType type)> lowerLiveCount;
  // The reward animation that pays `amount` money once its text has risen. Unset: paid at once.
  std::function<void(int amount)> getCoinAnim;
  // The daily missions count `num` more of `type`. Unset: not counted.
  std::function<void(MissionType type, int num)> handleMissionData;
  // A meteorite delivered during the tutorial ends it. Unset: nobody is told.
  std::function<void()> notifyNoviceEndObservers;
  // Where a delivered object goes back to. Unset: the scene root.
  std::function<Node*()> spawnerNode;
  // Whether the station has a converter for wreckage to go to. Wreckage bound for it can be
  // carried over the recycle point on the way and must not be swallowed there. Unset: none.
  std::function<bool()> converterStands;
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

  static inline DriftObjectHooks hooks;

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
  // The carrying ship has reached its drop point: back under the spawner, body non-kinematic.
  void Recycle();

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
  void OnConverter();
  void Award(int amount) const;
  void CreditDriftMission() const;
  Rigidbody* Body() const;

  bool isCollection = false;
  bool isMove = false;
  float tempTime = 0.0f;
  float moveTime = kMinSpeed;
  int moveDirection = 1;
  int modelLayer = 0;
  bool started_ = false;
  // Being swallowed by the converter: a second converter trigger must not count it again.
  bool shrinking_ = false;
  bool takenIn_ = false;
};

// Fills a ship's drift hooks (stopMove, stopObjectFlash, recycle, resetParentConverter) with what
// the drift objects and the converter do; a node without the component in question is left alone.
void FillDriftSpaceshipHooks(SpaceshipHooks& hooks);

}  // namespace dy
