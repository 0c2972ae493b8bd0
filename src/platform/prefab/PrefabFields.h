#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/audio/AudioClip.h"
#include "platform/prefab/PrefabError.h"
#include "platform/scene/Node.h"

namespace dy {

class Material;
struct Sprite;
struct PrefabContext;

// The value types a field can be read as.
template <class T>
concept PrefabValue =
    std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;

// The fields of one JSON object of a template (a component, a material, a clip), as a reader
// sees them. Every getter marks its field as read; once the reader returns, a field nobody read
// is refused as unknown. Bad values throw a PrefabError naming the field's JSON path.
//
// Get<T> and Require<T> take T = bool, int, float, std::string, glm::vec2, glm::vec3, glm::vec4.
class PrefabFields {
 public:
  PrefabFields(PrefabContext& context, const nlohmann::json& object, std::string path);

  bool Has(std::string_view key) const;
  // The field's value, or `fallback` when it is absent.
  template <PrefabValue T>
  T Get(std::string_view key, T fallback) const;
  std::string Get(std::string_view key, const char* fallback) const { return Get<std::string>(key, fallback); }
  // The field's value; a missing field is an error.
  template <PrefabValue T>
  T Require(std::string_view key) const;

  // [r, g, b], [r, g, b, a] (alpha 1 when left out) or "#rrggbb" / "#rrggbbaa".
  glm::vec4 Color(std::string_view key, glm::vec4 fallback) const;
  // A name from a fixed list, e.g. Enum("blend", {{"opaque", BlendMode::Opaque}, ...}, ...).
  template <class E>
  E Enum(std::string_view key, std::initializer_list<std::pair<std::string_view, E>> names, E fallback) const {
    if (!Has(key)) return fallback;
    const std::string text = Require<std::string>(key);
    for (const auto& [name, value] : names) {
      if (name == text) return value;
    }
    std::string expected;
    for (const auto& entry : names) expected += (expected.empty() ? "\"" : ", \"") + std::string(entry.first) + "\"";
    Fail(key, "expected one of " + expected + ", got \"" + text + "\"");
  }

  // A material by name from materials.json, or an inline material object; null when absent.
  std::shared_ptr<Material> GetMaterial(std::string_view key) const;
  // A list of materials (names or objects).
  std::vector<std::shared_ptr<Material>> GetMaterials(std::string_view key) const;
  // A sprite by name; null when absent. Without a sprite resolver the name is kept on a sprite
  // with no picture.
  std::shared_ptr<const Sprite> GetSprite(std::string_view key) const;
  // A sound clip by name; null when absent. Without a clip resolver the name is kept on an
  // empty clip.
  ClipPtr GetClip(std::string_view key) const;

  // A node path relative to the node being read ("Icon", "../Background", "" for the node
  // itself), resolved once the whole template is built; `assign` gets the node it names and may
  // throw a PrefabError (with an empty path) when that node does not fit.
  void Link(std::string_view key, std::function<void(Node& target)> assign) const;
  // The same for the usual slots: the node itself, or its first component of type T. A component
  // holding such a slot points it at the copy's own node in OnCloned (RemapRef, or the CloneMap).
  void LinkNode(std::string_view key, NodeHandle& slot) const {
    Link(key, [&slot](Node& target) { slot = target.GetHandle(); });
  }
  template <class T>
  void LinkComponent(std::string_view key, Ref<T>& slot) const {
    Link(key, [&slot](Node& target) {
      T* component = target.GetComponent<T>();
      if (component == nullptr)
        throw PrefabError("", "node \"" + target.GetName() + "\" lacks the component this field needs");
      slot = component;
    });
  }

  // A nested object, read with the same rules.
  PrefabFields Object(std::string_view key) const;
  // A list of objects; empty when absent.
  std::vector<PrefabFields> Objects(std::string_view key) const;
  // A list of numbers (any length, unless `length` is given); empty when absent.
  std::vector<float> Numbers(std::string_view key, int length = -1) const;
  // A list of number rows, each `width` numbers long ([[time, count], ...]); empty when absent.
  std::vector<std::vector<float>> Rows(std::string_view key, int width) const;
  // The raw JSON of a field (marked as read); a missing field is an error.
  const nlohmann::json& Raw(std::string_view key) const;

  // The JSON path of a field of this object.
  std::string PathOf(std::string_view key) const;
  const std::string& GetPath() const;
  [[noreturn]] void Fail(std::string_view key, const std::string& message) const;

 private:
  const nlohmann::json* Find(std::string_view key) const;
  PrefabContext* context_;
  size_t state_;
};

}  // namespace dy
