#pragma once

#include <string>

#include "drift/ConverterController.h"
#include "platform/scene/Component.h"
#include "platform/scene/Node.h"

namespace dy {

// On a resource block: the converter that made it, told when a ship picks the block up.
class MeteoriteStackController : public Behaviour<MeteoriteStackController> {
 public:
  std::string TypeName() const override { return "MeteoriteStackController"; }
  bool WantsUpdate() const override { return false; }
  void Dump(nlohmann::json& out) const override;

  ConverterController* GetParentConverter() const { return parentConverter_.Get(); }
  void SetParentConverter(ConverterController* converter) { parentConverter_ = Ref<ConverterController>(converter); }

  // The block at `block` has been picked up: its converter (if still there) starts the next one.
  static void ResetParentConverter(Node& block);

 private:
  Ref<ConverterController> parentConverter_;
};

}  // namespace dy
