#pragma once

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

class Button;
class Collider;
class DriftController;

// On the converter's model: turns each delivered wreckage piece into one resource block, one
// block at a time. The block slides from "Output" to "End", the collect button appears, and a tap
// on it sends a ship for the block; the ship's pick-up (Reset) lets the next block start.
//
// Every level model of the converter building carries one, but a building has one converter: the
// level the station names as its converter works, the others (a lower level still standing, a
// level waiting to be carried in) take nothing. When a new level settles, the old one hands its
// queue and block over to it.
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
  // A wreckage piece entering is taken in (see TakeIn).
  void OnTriggerEnter(Collider& other) override;

  // The converter that works: the station's converter, when it stands; null when there is none
  // (or no station).
  static ConverterController* Working();
  // Whether this one works: it is the station's converter, or there is no station to name one.
  bool IsWorking() const;
  // A wreckage piece joins the queue and shrinks away into the converter, once: a piece shrinking
  // on its way in can leave the trigger and touch it again, and still counts as one. False (and
  // the piece left alone) when this converter does not work or the piece is not wreckage.
  bool TakeIn(DriftController& piece);
  // The converter building's work moves from the level model `from` to the level model `to`: the
  // queued pieces, and the block with its state (sliding out, waiting with its button shown, or
  // fetched by a ship). `from` is left idle with nothing shown.
  static void HandOver(Node& from, Node& to);
  void HandOverTo(ConverterController& next);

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
  // The block has reached the end of its slide: it waits at "End" with the button shown.
  void SlideDone(Node& block);
  // Takes over a block made by another converter level.
  void AdoptBlock(Node& block, bool slid, bool shown);

  int queueNum = 0;
  NodeHandle endPos;
  NodeHandle outputPos;
  bool isRun = false;
  NodeHandle canvas;
  Ref<Button> collectBtn;
  NodeHandle resource;
  // The current block has finished its slide.
  bool slid_ = false;
  bool listening_ = false;
};

}  // namespace dy
