#pragma once

// A busy main scene for frame benchmarks: a level's record with every building at its last level
// (and health for any run's length, so that every building wears throughout), the drift field
// topped up to its caps, and every idle ship sent for a meteorite.
#include <optional>

#include "core/SaveTable.h"
#include "drift/DriftController.h"
#include "drift/DriftManager.h"
#include "fleet/SpaceshipController.h"
#include "fleet/SpaceshipManager.h"
#include "platform/store/RecordStore.h"
#include "station/DataAssets.h"

namespace dy::bench {

inline void StoreFullyBuilt(RecordStore& records, int level) {
  std::optional<BuildData> data = DataAssets().LoadLevel(level);
  if (!data) return;
  for (BuildInfo& info : data->levelBuildData) {
    info.curLevel = info.maxLevel;
    info.status = BuildStatus::Done;
    info.curHealth = 1 << 30;
    info.maxHealth = 1 << 30;
  }
  SaveRecord(records, DataAssets::LevelName(level), *data);
}

// Tops every kind up to its cap, the way the timers do.
inline void FillToCaps(DriftManager& field) {
  for (DriftManager::SpawnKind& kind : field.kinds) {
    while (kind.num < kind.cap) {
      ++kind.num;
      if (field.CreateDrift(kind.type) == nullptr) return;
    }
  }
}

// Every ship without an order is sent for a meteorite nobody has taken yet.
inline void SendIdleShips(DriftManager& field, SpaceshipManager& fleet) {
  Node* parent = fleet.spaceshipParent.Get();
  if (parent == nullptr) return;
  for (int i = 0; i < parent->GetChildCount(); ++i) {
    auto* ship = parent->GetChild(i)->GetComponent<SpaceshipController>();
    if (ship == nullptr || !ship->CommandStack().empty()) continue;
    for (Node* object : field.DriftObjects()) {
      auto* drift = object->GetComponent<DriftController>();
      if (!object->IsActiveSelf() || !object->CompareTag("Meteorite") || drift == nullptr || drift->IsCollection())
        continue;
      drift->BeCollected();
      fleet.InsertOperationCommand(SpaceshipStatus::GotoCollection, object);
      break;
    }
  }
}

// Keeps the field busy: topped up and every idle ship out; false when the scene has no field.
inline bool KeepBusy() {
  DriftManager* field = DriftManager::Instance();
  SpaceshipManager* fleet = SpaceshipManager::Instance();
  if (field == nullptr || fleet == nullptr || field->Kind(DriftType::Meteorite)->templates.empty()) return false;
  field->SetIsWreckage(true);
  FillToCaps(*field);
  SendIdleShips(*field, *fleet);
  return true;
}

}  // namespace dy::bench
