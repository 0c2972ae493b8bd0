#pragma once

#include <functional>
#include <optional>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

namespace dy {

class App;
class Node;
class Scene;
class SceneManager;

// Where a node shows on screen, in pixels from the bottom-left; nothing when it has no place
// (behind the camera, or no camera).
using ScreenLocator = std::function<std::optional<glm::vec2>(const Node&)>;

// Every node of a scene, depth-first in sibling order: path, tag, layer, own and hierarchy active
// flags, world position, screen position and each component's state.
nlohmann::json DumpScene(const Scene& scene, const ScreenLocator& locate);
nlohmann::json DumpNode(const Node& node, const ScreenLocator& locate);

// The player's settings and language as the game holds them: the settings record and the
// language record (null where their manager does not exist), `Config::language`, the
// localization's language, whether the music plays and how many sources the money node has.
nlohmann::json DumpSettings(const App& app);

// Makes every text and member name of `dump` valid UTF-8, bytes that are not as \xNN, so that it
// can be written: names, save values and paths in it may hold any bytes.
void EscapeInvalidText(nlohmann::json& dump);

}  // namespace dy
