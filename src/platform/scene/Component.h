#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace dy {

class App;
class Node;
class Collider;

// Maps every node of a copied template to its copy, so that a component's links to nodes
// inside the template can be pointed at the matching nodes of the copy.
using CloneMap = std::unordered_map<const Node*, Node*>;

// A piece of behaviour or data attached to a node. The scene calls the lifecycle steps:
//   Awake      once, the first time the node is active in the hierarchy
//   OnEnable   each time the component becomes active and enabled
//   Start      once, before its first Update
//   Update / LateUpdate  every frame while active and enabled
//   OnDisable  each time it stops being active and enabled (at once, also when destroyed)
//   OnDestroy  once, when the node is destroyed (only if it was awoken)
class Component {
 public:
  Component() = default;
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Node& GetNode() const { return *node_; }
  // The app that drives the node's scene; null for a node that is not in a scene (a template).
  App* GetApp() const;
  App& RequireApp() const;

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // A short type name for the state dump.
  virtual std::string TypeName() const { return "Component"; }
  // Adds the fields worth seeing to the state dump's entry for this component.
  virtual void Dump(nlohmann::json& /*out*/) const {}

  virtual std::unique_ptr<Component> Clone() const = 0;
  // Called on the copy once the whole template has been copied.
  virtual void OnCloned(const CloneMap& /*map*/) {}

  // Lifecycle steps (see above).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics: a trigger overlap began with `other`.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  // Input: the node (or a descendant without a tap handler of its own) was tapped.
  // Return true to take the tap; false lets it go on to the parent.
  virtual bool OnTapped() { return false; }
  virtual bool HandlesTaps() const { return false; }

  // Whether the app should call Update/LateUpdate; pure data components say false. Asked as the
  // component goes live and after its Start; a component whose answer turns true later calls
  // WantsUpdateChanged.
  virtual bool WantsUpdate() const { return true; }
  void WantsUpdateChanged();
  // Whether the node holding it is watched (see Node::WatchedTreeVersion).
  virtual bool WatchesTree() const { return false; }

 private:
  friend class Node;
  friend class Scene;
  friend class App;
  friend class Behaviours;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not since
  int slot_ = -1;      // index in the app's update list while live
};

// Implements Clone by copy construction: `class Spin : public Behaviour<Spin> { ... };`
template <class Derived, class Base = Component>
class Behaviour : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace dy
