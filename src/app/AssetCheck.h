#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dy {

class PrefabLibrary;

// Every asset the game needs, checked once when it starts: the balance data of each level (one
// per station model, its buildings matching the model's) and of the fleet, the icons, missions and
// sign-in rewards, the texts of the three languages (the same terms in each, and every term the
// templates show), and the templates the scenes are made of. Each missing or broken asset is named
// in one log line, after the lines its loader writes itself (a file that is not JSON, a template
// with a bad field); the game then plays around what it can. Returns those lines.
std::vector<std::string> CheckAssets(const PrefabLibrary& templates, const std::filesystem::path& dataDir,
                                     const std::filesystem::path& langDir);

}  // namespace dy
