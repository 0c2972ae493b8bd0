#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/prefab/PrefabFields.h"
#include "platform/prefab/PrefabResolvers.h"
#include "platform/scene/Node.h"

namespace dy {

class Material;
class Scene;
struct PrefabContext;

// A template the loader refused, and why.
struct PrefabProblem {
  std::string file;  // relative to the root: "buildings/RoundBox.json"
  std::string path;  // JSON path inside the file; empty for the file as a whole
  std::string message;
  // "buildings/RoundBox.json: children[2].components[0].size: expected 3 numbers"
  std::string Line() const;
};

// The game's templates: every *.json under a folder is one node tree, named by its path without
// ".json" ("buildings/RoundBox"); materials.json at the top names the shared materials. Templates
// are nodes in no scene: Scene::Instantiate (or Instantiate here) copies them deep.
// A file with a bad field is refused with one log line naming it and the field; the others load.
// A node made from another template that is missing or refused is left out of its template, with
// one log line, and the rest of that template loads.
class PrefabLibrary {
 public:
  // Reads one component entry's fields onto the node (usually adding one component).
  using Reader = std::function<void(Node& node, const PrefabFields& fields)>;

  // Knows the engine's components from the start.
  PrefabLibrary();
  ~PrefabLibrary();
  PrefabLibrary(const PrefabLibrary&) = delete;
  PrefabLibrary& operator=(const PrefabLibrary&) = delete;

  // A component type the templates may name. Registering a type again replaces its reader.
  void RegisterComponent(std::string type, Reader reader);
  // Adds a T and lets `read` fill it: RegisterComponent<Spin>("Spin", [](Spin& s, auto& f) {...}).
  template <class T, class Read>
  void RegisterComponent(std::string type, Read read) {
    RegisterComponent(std::move(type),
                      Reader([read](Node& node, const PrefabFields& fields) { read(node.AddComponent<T>(), fields); }));
  }
  bool HasComponentType(std::string_view type) const;

  void SetResolvers(PrefabResolvers resolvers) { resolvers_ = std::move(resolvers); }
  // Component types nobody registered are skipped (and listed) instead of refusing the file.
  // For tools that check templates without the game's behaviours.
  void SetSkipUnknownComponents(bool skip) { skipUnknown_ = skip; }

  // Replaces what was loaded with the templates under `root`; returns how many loaded.
  int Load(const std::filesystem::path& root);

  // Null when there is no template of that name (or it was refused).
  const Node* Get(std::string_view name) const;
  bool Has(std::string_view name) const { return Get(name) != nullptr; }
  // Every loaded template, sorted.
  std::vector<std::string> Names() const;
  // A copy of the template in `scene` (see Scene::Instantiate); null, with a log line, when
  // there is no such template.
  Node* Instantiate(Scene& scene, std::string_view name, Node* parent = nullptr, bool worldPositionStays = true) const;

  // A shared material of materials.json; null when unknown.
  std::shared_ptr<Material> GetMaterial(const std::string& name) const;
  std::vector<std::string> MaterialNames() const;

  // What the last Load refused, in the order found.
  const std::vector<PrefabProblem>& GetProblems() const { return problems_; }
  // Component types skipped under SetSkipUnknownComponents, sorted.
  const std::set<std::string>& GetSkippedTypes() const { return skipped_; }

 private:
  enum class Status { Pending, Building, Done, Refused };
  struct Entry {
    std::string file;
    nlohmann::json json;
    Status status = Status::Pending;
    std::unique_ptr<Node> node;
  };

  void LoadMaterials(const std::filesystem::path& file);
  void ReadFile(const std::filesystem::path& file, const std::string& name, const std::string& relative);
  void Build(const std::string& name);
  const Node& Require(const std::string& name, const std::string& path);
  // Why the template cannot be copied into another (missing, refused); null when it can.
  const char* Unusable(const std::string& name);
  std::unique_ptr<Node> BuildRoot(const nlohmann::json& j, const std::string& name, PrefabContext& context);
  void BuildChild(Node& parent, const nlohmann::json& j, const std::string& path, PrefabContext& context);
  void ApplyFields(Node& node, const nlohmann::json& j, const std::string& path, PrefabContext& context);
  void ReadComponent(Node& node, const nlohmann::json& j, const std::string& path, PrefabContext& context);
  void Refuse(const std::string& file, const std::string& path, const std::string& message);

  std::map<std::string, Reader, std::less<>> readers_;
  PrefabResolvers resolvers_;
  bool skipUnknown_ = false;
  std::map<std::string, Entry, std::less<>> entries_;
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
  std::vector<std::string> building_;  // the chain of templates being built, for cycle messages
  std::vector<PrefabProblem> problems_;
  std::set<std::string> skipped_;
  // Nodes under a parent are copied through a scene; this one is never active and holds nothing.
  std::unique_ptr<Scene> scratch_;
};

// Adds the readers of the engine's components (renderers, lights, colliders, UI, sound).
void RegisterEngineComponents(PrefabLibrary& library);

}  // namespace dy
