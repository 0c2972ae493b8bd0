#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Node.h"
#include "platform/scene/Ports.h"

namespace dy {

class App;
class SceneManager;

// A loaded scene: a name and its root nodes. Nodes of a scene that is not active (still being
// prepared by a background load) run no lifecycle steps until the scene is activated.
class Scene {
 public:
  Scene(std::string name, SceneManager* manager);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& GetName() const { return name_; }
  App* GetApp() const;
  SceneManager* GetManager() const { return manager_; }
  bool IsActive() const { return active_; }

  // A new, active root node.
  Node& CreateNode(std::string name);
  // Copies a template (a node in no scene, or any node) under `parent`, or as a root of this scene
  // when parent is null. The copy takes the template's local values as its world placement when
  // worldPositionStays, else as local values under the parent.
  Node& Instantiate(const Node& templ, Node* parent = nullptr, bool worldPositionStays = true);
  // Takes ownership of a free-standing node as a root of this scene.
  Node& AddRoot(std::unique_ptr<Node> node);

  int GetRootCount() const { return static_cast<int>(roots_.size()); }
  Node* GetRoot(int index) const { return roots_[static_cast<size_t>(index)].get(); }
  // A node by path from the roots: "Canvas/Menu/Build"; "Name[k]" picks the k-th of that name.
  Node* Find(std::string_view path) const;
  // Every node depth-first in sibling order.
  void ForEachNode(const std::function<void(Node&)>& visit) const;

  // The interfaces bound for this scene's parts to call each other upward (see Ports.h).
  Ports& GetPorts() { return ports_; }
  const Ports& GetPorts() const { return ports_; }

 private:
  friend class Node;
  friend class SceneManager;
  void Activate();
  // Disables and destroys every node while the scene object itself stays valid.
  void Teardown();
  std::unique_ptr<Node> TakeRoot(Node& node);
  void InsertRoot(std::unique_ptr<Node> node, int index);
  int RootIndex(const Node& node) const;

  std::string name_;
  SceneManager* manager_;
  bool active_ = false;
  std::vector<std::unique_ptr<Node>> roots_;
  Ports ports_;
};

// Destroys the node at the end of the frame; its components' disable step runs at once.
void Destroy(Node* node);

}  // namespace dy
