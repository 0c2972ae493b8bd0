#pragma once

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

class Button;
class Collider;

// On the converter's model: turns each delivered wreckage piece into one resource block, one
// block at a time. The block slides from "Output" to "End", the collect button appears, and a tap
// on it sends a ship for the block; the ship's pick-up (Reset) lets the next block start.
class ConverterController : public Behaviour<ConverterController> {
 public:
  static constexpr float kSlideDelay = 2.0f;
  static constexpr float kSlideTime = 2.5f;

  const Node* resourceTemplate = nullptr;
  // The template's name in the game's templates, looked up when the converter comes alive and
  // no template was given directly.
  std::string resourceTemplateName;

  std::string TypeName() const override { return "ConverterController"; }
  void Dump(nlohmann::json& out) const override;
  void OnCloned(const CloneMap& map) override;

  // Finds "End", "Output", "Canvas" and "Canvas/Btn" and listens to the button.
  void Awake() override;
  // A wreckage piece entering joins the queue, once: a piece shrinking away on its way in can
  // leave the trigger and touch it again, and still counts as one.
  void OnTriggerEnter(Collider& other) override;

  // Starts the next block when one is waiting in the queue and none is out.
  void HandleConverter();
  // The collect button: hides it and orders a ship to fetch the block.
  void Collection();
  // A ship has picked the block up.
  void Reset();

  int QueueNum() const { return queueNum; }
  bool IsRun() const { return isRun; }
  Node* GetResource() const { return resource.Get(); }
  Node* GetCanvas() const { return canvas.Get(); }
  Node* GetEndPos() const { return endPos.Get(); }
  Node* GetOutputPos() const { return outputPos.Get(); }
  bool IsCollectShown() const;

 private:
  void ShowCanvas(bool shown) const;
  void StartSlide(Node& block);

  int queueNum = 0;
  NodeHandle endPos;
  NodeHandle outputPos;
  bool isRun = false;
  NodeHandle canvas;
  Ref<Button> collectBtn;
  NodeHandle resource;
  bool listening_ = false;
};

}  // namespace dy
