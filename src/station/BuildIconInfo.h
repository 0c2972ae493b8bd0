#pragma once

#include <string>

#include "platform/store/RecordWriter.h"
#include "station/BuildName.h"

namespace dy {

// The icon of one building kind. `icon` is the sprite's name in the UI's sprite registry.
struct BuildIconInfo {
  std::string id;
  std::string icon;
  BuildName buildName = BuildName::Connector;

  bool operator==(const BuildIconInfo&) const = default;
};
DY_RECORD(BuildIconInfo, id, icon, buildName)

}  // namespace dy
