#pragma once

#include <string_view>

namespace dy {

// The names under which the game keeps its state. Every reader and writer of the stores takes its
// key from here. All are preference keys except Spaceship, which names the fleet's record in the
// record store; the station's record of level n is kept under "Level" followed by n.
struct Data {
  static constexpr std::string_view Money = "Money";
  static constexpr std::string_view Diamond = "Diamond";
  static constexpr std::string_view LevelName = "LevelName";
  static constexpr std::string_view GameInit = "GameInit";
  static constexpr std::string_view Spaceship = "Spaceship";
  static constexpr std::string_view CurrentTime = "CurrentTime";
  static constexpr std::string_view SignInTime = "SignInTime";
  static constexpr std::string_view SignIn = "SignIn";
  static constexpr std::string_view MissionData = "MissionData";
  static constexpr std::string_view Settings = "Settings";
  static constexpr std::string_view LanguageData = "LanguageData";
};

}  // namespace dy
