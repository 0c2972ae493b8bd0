/*
 * Turns the state of the running game into JSON and makes that JSON fit to be written. DumpScene
 * walks a scene and passes every node, with the caller's locator, to DumpNode, where each
 * component adds its own fields. DumpSettings stands apart and reads the manager singletons. None
 * of these check their text, so EscapeInvalidText has to run over the finished dump: nlohmann's
 * dump() throws on invalid UTF-8 by default.
 */
#include "app/StateDump.h"

#include <string>
#include <utility>
#include <vector>

#include "core/Config.h"
#include "platform/app/App.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Utf8.h"
#include "platform/scene/Scene.h"
#include "ui/AudioManager.h"
#include "ui/LanguageManager.h"
#include "ui/SettingsManager.h"

namespace dy {
namespace {

nlohmann::json Vec3(glm::vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

nlohmann::json DumpNode(const Node& node, const ScreenLocator& locate) {
  nlohmann::json out;
  out["path"] = node.GetPath();
  out["tag"] = node.GetTag();
  out["layer"] = node.GetLayer();
  out["activeSelf"] = node.IsActiveSelf();
  out["activeInHierarchy"] = node.IsActiveInHierarchy();
  out["position"] = Vec3(node.GetPosition());
  // An empty locator is allowed and gives the same null as a node with no place; calling it would
  // throw.
  const std::optional<glm::vec2> screen = locate ? locate(node) : std::nullopt;
  out["screen"] = screen ? nlohmann::json{screen->x, screen->y} : nlohmann::json(nullptr);
  nlohmann::json components = nlohmann::json::array();
  for (const auto& component : node.GetComponents()) {
    nlohmann::json c = {{"type", component->TypeName()}, {"enabled", component->IsEnabled()}};
    component->Dump(c);
    components.push_back(std::move(c));
  }
  out["components"] = std::move(components);
  return out;
}

void EscapeInvalidText(nlohmann::json& dump) {
  if (dump.is_string()) {
    auto& text = dump.get_ref<std::string&>();
    if (!IsValidUtf8(text)) text = EscapeBytes(text);
    return;
  }
  if (dump.is_array()) {
    for (auto& element : dump) EscapeInvalidText(element);
    return;
  }
  if (!dump.is_object()) return;
  // Renaming waits until the walk is over, since erasing a member invalidates the iterator
  // standing on it.
  std::vector<std::string> badNames;
  for (auto member = dump.begin(); member != dump.end(); ++member) {
    EscapeInvalidText(member.value());
    if (!IsValidUtf8(member.key())) badNames.push_back(member.key());
  }
  for (const std::string& name : badNames) {
    // The value, already escaped by the loop above, is moved out before the erase destroys it. A
    // name of "a" and the byte 0x80 becomes the text a\x80, or a\x80_ if that is taken.
    nlohmann::json value = std::move(dump[name]);
    dump.erase(name);
    std::string escaped = EscapeBytes(name);
    // An escaped name that another member already has keeps both apart.
    while (dump.contains(escaped)) escaped += '_';
    dump[escaped] = std::move(value);
  }
}

nlohmann::json DumpScene(const Scene& scene, const ScreenLocator& locate) {
  nlohmann::json nodes = nlohmann::json::array();
  scene.ForEachNode([&](Node& node) { nodes.push_back(DumpNode(node, locate)); });
  // Each inner pair starts with a string, so nlohmann builds an object here, not an array.
  return {{"name", scene.GetName()}, {"nodes", std::move(nodes)}};
}

nlohmann::json DumpSettings(const App& app) {
  nlohmann::json out;
  const SettingsManager* settings = SettingsManager::Instance();
  out["settingsData"] = settings != nullptr ? nlohmann::json(settings->settingsData) : nlohmann::json(nullptr);
  const LanguageManager* language = LanguageManager::Instance();
  out["languageInfo"] = language != nullptr ? nlohmann::json(language->languageInfo) : nlohmann::json(nullptr);
  out["configLanguage"] = static_cast<int>(Config::language);
  out["configLanguageName"] = LanguageManager::ItemName(Config::language);
  out["localizationLanguage"] = app.i18n ? app.i18n->GetLanguage() : "";
  const AudioManager* audio = AudioManager::Instance();
  // A missing audio manager reads as false and 0, the same as a silent one, not as null.
  out["musicPlaying"] = audio != nullptr && audio->IsMusicPlaying();
  out["moneySources"] = audio != nullptr ? audio->MoneySourceCount() : 0;
  return out;
}

}  // namespace dy
