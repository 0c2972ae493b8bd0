#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "core/SaveTable.h"
#include "e2e/GameRun.h"
#include "platform/store/DataDir.h"
#include "platform/store/Database.h"
#include "platform/store/RecordStore.h"
#include "station/DataAssets.h"

namespace dy::e2e {

// Writes level `level`'s record into the game's save before it starts: the level's data with
// `change` applied to every building.
inline void StoreLevelRecord(GameRun& game, int level, const std::function<void(BuildInfo&)>& change) {
  std::optional<BuildData> data = DataAssets().LoadLevel(level);
  ASSERT_TRUE(data.has_value());
  for (BuildInfo& info : data->levelBuildData) change(info);
  auto db = std::make_shared<Database>(SaveFilePath(game.DataDir()));
  RecordStore records(db);
  SaveRecord(records, DataAssets::LevelName(level), *data);
}

}  // namespace dy::e2e
