#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene/Component.h"

namespace dy {

class Scene;
class Node;

// Euler angles in degrees: pitch about x, yaw about y, roll about z, applied roll, pitch, yaw.
// Reading gives each angle in [0, 360).
glm::quat EulerToQuat(glm::vec3 degrees);
glm::vec3 QuatToEuler(glm::quat rotation);

// One step of a node path: "Name", or "Name[k]" for the k-th sibling of that name (0-based).
struct PathSegment {
  std::string_view name;
  int occurrence = 0;
};
PathSegment ParsePathSegment(std::string_view text);

// A link to a node that knows when the node is gone. Tweens, orders and pool entries hold these,
// never raw pointers, so nothing touches a freed node.
class NodeHandle {
 public:
  NodeHandle() = default;
  Node* Get() const { return token_ ? *token_ : nullptr; }
  Node* operator->() const { return Get(); }
  Node& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const NodeHandle& other) const { return Get() == other.Get(); }

 private:
  friend class Node;
  explicit NodeHandle(std::shared_ptr<Node*> token) : token_(std::move(token)) {}
  std::shared_ptr<Node*> token_;
};

// A link to a component that expires with its node.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component);  // NOLINT(google-explicit-constructor): a component converts to its link
  T* Get() const { return node_ ? component_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  NodeHandle node_;
  T* component_ = nullptr;
};

// One address per type: the key of a node's component lookups.
template <class T>
inline constexpr char kComponentTypeKey = 0;

// A scene node: name, tag, layer, active flag, parent and ordered children, a local transform
// with a derived world transform, and components. Children and components are owned.
class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Identity.
  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& GetTag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int GetLayer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // Activity. Switching off runs the disable step of every live component below at once.
  bool IsActiveSelf() const { return activeSelf_; }
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Hierarchy.
  Node* GetParent() const { return parent_; }
  Scene* GetScene() const { return scene_; }
  // Moves the node under `parent` (null: a root of the node's scene) at the end of its children.
  // With worldPositionStays the node keeps its world placement, else its local values.
  void SetParent(Node* parent, bool worldPositionStays = true);
  int GetChildCount() const { return static_cast<int>(children_.size()); }
  Node* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // A child by relative path: "Content/Icon/Image"; "Name[k]" is the k-th child of that name.
  Node* Find(std::string_view path) const;
  // The first direct child with the name.
  Node* FindChild(std::string_view name, int occurrence = 0) const;
  Node& CreateChild(std::string name);
  bool IsChildOf(const Node& ancestor) const;
  // The path from the scene root: "Canvas/Menu/Build".
  std::string GetPath() const;

  // Local transform.
  glm::vec3 GetLocalPosition() const { return localPosition_; }
  void SetLocalPosition(glm::vec3 position);
  glm::quat GetLocalRotation() const { return localRotation_; }
  void SetLocalRotation(glm::quat rotation);
  glm::vec3 GetLocalEulerAngles() const;  // degrees
  void SetLocalEulerAngles(glm::vec3 degrees);
  glm::vec3 GetLocalScale() const { return localScale_; }
  void SetLocalScale(glm::vec3 scale);

  // World transform.
  glm::vec3 GetPosition() const;
  void SetPosition(glm::vec3 position);
  glm::quat GetRotation() const;
  void SetRotation(glm::quat rotation);
  glm::vec3 GetEulerAngles() const;  // degrees
  void SetEulerAngles(glm::vec3 degrees);
  glm::vec3 GetLossyScale() const;
  const glm::mat4& GetLocalToWorld() const;
  glm::mat4 GetWorldToLocal() const { return glm::inverse(GetLocalToWorld()); }
  glm::vec3 TransformPoint(glm::vec3 p) const;
  glm::vec3 InverseTransformPoint(glm::vec3 p) const;
  glm::vec3 TransformDirection(glm::vec3 d) const;
  glm::vec3 GetForward() const { return TransformDirection({0, 0, 1}); }
  glm::vec3 GetRight() const { return TransformDirection({1, 0, 0}); }
  glm::vec3 GetUp() const { return TransformDirection({0, 1, 0}); }
  void Translate(glm::vec3 worldDelta) { SetPosition(GetPosition() + worldDelta); }
  void LookAt(glm::vec3 worldTarget, glm::vec3 up = {0, 1, 0});
  // Counts every change of the world transform of this node (or its ancestors); renderers and
  // colliders compare it to know when to recompute what they derive from it.
  unsigned GetTransformVersion() const;

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  // The first component that is a T. The answer is remembered per type until a component is
  // added, so a lookup that repeats every frame costs a short scan, not a cast per component.
  template <class T>
  T* GetComponent() const {
    const void* key = &kComponentTypeKey<T>;
    for (const Lookup& l : lookups_) {
      if (l.key == key) return static_cast<T*>(l.found);
    }
    T* found = nullptr;
    for (const auto& c : components_) {
      if ((found = dynamic_cast<T*>(c.get())) != nullptr) break;
    }
    lookups_.push_back({key, found});
    return found;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && scene_ != nullptr) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (!includeInactive && !child->activeSelf_) continue;
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeSelf_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n != nullptr; n = n->parent_) {
      if (auto* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& GetComponents() const { return components_; }

  NodeHandle GetHandle() const { return NodeHandle(token_); }

  // Watched nodes are those holding a component that asks for it (Component::WatchesTree: the
  // UI's parts). Their activity, place among their siblings, parent and components count as
  // changes of the watched tree; this counter moves with every such change anywhere, so that
  // whoever caches a walk over watched nodes (the UI's layout and event pass) knows when to redo it.
  bool IsWatched() const { return watched_; }
  static unsigned WatchedTreeVersion() { return watchedTreeVersion_; }
  static void NoteWatchedTreeChange() { ++watchedTreeVersion_; }
  bool IsPendingDestroy() const { return pendingDestroy_; }

  // A deep copy of this node, its descendants and their components, not attached anywhere.
  std::unique_ptr<Node> CloneTree() const;

 private:
  friend class Scene;
  friend class SceneManager;
  friend void Destroy(Node* node);
  void Attach(std::unique_ptr<Component> component);
  void MarkTransformDirty();
  void RefreshActive(bool parentActive);
  void AssignScene(Scene* scene);
  void RunDestroy();
  std::unique_ptr<Node> Detach();
  void Adopt(std::unique_ptr<Node> child, int index);
  std::unique_ptr<Node> CloneInto(CloneMap& map) const;
  void CollectComponents(std::vector<Component*>& out) const;
  // Notes a watched-tree change when this node or one below it is watched.
  void NoteSubtreeChange() const;
  bool HasWatched() const;

  struct Lookup {
    const void* key;
    void* found;
  };
  static inline unsigned watchedTreeVersion_ = 1;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool pendingDestroy_ = false;
  bool watched_ = false;
  Node* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<Lookup> lookups_;
  std::shared_ptr<Node*> token_;

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::vec3 worldScale_{1.0f};
  mutable bool worldDirty_ = true;
  mutable unsigned worldVersion_ = 0;
};

template <class T>
Ref<T>::Ref(T* component) : node_(component ? component->GetNode().GetHandle() : NodeHandle()), component_(component) {}

}  // namespace dy
