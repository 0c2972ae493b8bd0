#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Node.h"

namespace dy {

class SceneManager;
class Scene;

// Scene nodes that are made and discarded often (drift objects, coin pop-ups, build tips, ...),
// kept by a pool name and handed back instead of copying their template again. One pool for the
// whole process; it outlives scene loads while the nodes it holds do not, so the main scene
// empties it when it starts. Entries are handles: a node destroyed by a scene load is dropped
// from its list, never touched.
class ObjectPool {
 public:
  static ObjectPool& Instance();

  // The scenes whose active scene takes nodes spawned without a parent. The app binds its own.
  void Bind(SceneManager* scenes) { scenes_ = scenes; }
  SceneManager* GetBoundScenes() const { return scenes_; }

  // An idle node of the pool `name` (the last switched-off one in creation order), re-attached to
  // `parent` keeping its world placement and switched on; or, when none is idle, a new copy of
  // `model` under `parent` that takes the model's stored placement as world values. A null
  // parent means the active scene's root.
  Node& Spawn(std::string_view name, const Node& model, Node* parent);
  // As Spawn, for UI elements: the node ends under `parent` with `position` as local position.
  Node& UiSpawn(std::string_view name, const Node& model, glm::vec3 position, Node* parent);
  // Switches a pooled node off; a node no pool holds, or one already off, is left as it is.
  void UnSpawn(Node* node);
  // Destroys every pooled node still alive and forgets all names.
  void ClearPools();

  // Pool names in the order their entries were made.
  const std::vector<std::string>& GetNames() const { return names; }
  bool HasPool(std::string_view name) const { return poolsDict.find(name) != poolsDict.end(); }
  // Nodes of the pool still alive, active or idle.
  int CountAlive(std::string_view name) const;

 private:
  ObjectPool() = default;
  std::vector<NodeHandle>& CreatePools(std::string_view name);
  void ClearPool(const std::string& name);
  // The last idle node of the list; drops entries whose node is gone or on its way out.
  Node* TakeIdle(std::vector<NodeHandle>& list);
  Scene& SceneFor(const Node* parent) const;

  std::map<std::string, std::vector<NodeHandle>, std::less<>> poolsDict;
  std::vector<std::string> names;
  SceneManager* scenes_ = nullptr;
};

}  // namespace dy
