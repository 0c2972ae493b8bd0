#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/scene/SceneManager.h"

namespace dy {

Scene::Scene(std::string name, SceneManager* manager) : name_(std::move(name)), manager_(manager) {}

Scene::~Scene() { Teardown(); }

void Scene::Teardown() {
  // Every live component is disabled, then every awoken one destroyed. Those steps may make new
  // nodes here (an effect spawned on disable): the scene no longer runs them, and the walks go
  // by index because the root list can grow under them.
  active_ = false;
  for (size_t i = 0; i < roots_.size(); ++i) {
    roots_[i]->pendingDestroy_ = true;
    roots_[i]->RefreshActive(false);
  }
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->RunDestroy();
  roots_.clear();
}

App* Scene::GetApp() const { return manager_ ? manager_->GetApp() : nullptr; }

Node& Scene::CreateNode(std::string name) { return AddRoot(std::make_unique<Node>(std::move(name))); }

Node& Scene::AddRoot(std::unique_ptr<Node> node) {
  Node& ref = *node;
  node->parent_ = nullptr;
  node->AssignScene(this);
  roots_.push_back(std::move(node));
  ref.RefreshActive(active_);
  return ref;
}

Node& Scene::Instantiate(const Node& templ, Node* parent, bool worldPositionStays) {
  auto copy = templ.CloneTree();
  Node& ref = *copy;
  // Place the copy while it is still inactive, so its first steps see where it stands. Under a
  // parent it belongs to the parent's scene, whichever scene was asked.
  copy->AssignScene(parent ? parent->GetScene() : this);
  if (parent == nullptr) {
    roots_.push_back(std::move(copy));
  } else {
    parent->Adopt(std::move(copy), parent->GetChildCount());
    if (worldPositionStays) {
      ref.SetPosition(templ.GetLocalPosition());
      ref.SetRotation(templ.GetLocalRotation());
      const glm::vec3 ps = parent->GetLossyScale();
      const glm::vec3 s = templ.GetLocalScale();
      ref.SetLocalScale({ps.x != 0 ? s.x / ps.x : 0.0f, ps.y != 0 ? s.y / ps.y : 0.0f, ps.z != 0 ? s.z / ps.z : 0.0f});
    }
  }
  ref.MarkTransformDirty();
  ref.RefreshActive(parent ? parent->IsActiveInHierarchy() : active_);
  return ref;
}

int Scene::RootIndex(const Node& node) const {
  for (size_t i = 0; i < roots_.size(); ++i) {
    if (roots_[i].get() == &node) return static_cast<int>(i);
  }
  return -1;
}

std::unique_ptr<Node> Scene::TakeRoot(Node& node) {
  const int i = RootIndex(node);
  if (i < 0) return nullptr;
  auto owned = std::move(roots_[static_cast<size_t>(i)]);
  roots_.erase(roots_.begin() + i);
  return owned;
}

void Scene::InsertRoot(std::unique_ptr<Node> node, int index) {
  index = std::clamp(index, 0, GetRootCount());
  node->parent_ = nullptr;
  roots_.insert(roots_.begin() + index, std::move(node));
}

Node* Scene::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  const auto slash = path.find('/');
  const auto first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  const PathSegment seg = ParsePathSegment(first);
  int seen = 0;
  for (const auto& root : roots_) {
    if (root->GetName() == seg.name && seen++ == seg.occurrence) return rest.empty() ? root.get() : root->Find(rest);
  }
  return nullptr;
}

void Scene::ForEachNode(const std::function<void(Node&)>& visit) const {
  std::function<void(Node&)> walk = [&](Node& n) {
    visit(n);
    for (int i = 0; i < n.GetChildCount(); ++i) walk(*n.GetChild(i));
  };
  for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

void Scene::Activate() {
  active_ = true;
  // A root that marks itself to survive while it wakes leaves this list mid-walk; walking the
  // roots there were at the start wakes the one after it too. Roots made by a waking step wake
  // as they are added.
  std::vector<NodeHandle> roots;
  roots.reserve(roots_.size());
  for (const auto& root : roots_) roots.push_back(root->GetHandle());
  for (const NodeHandle& handle : roots) {
    Node* root = handle.Get();
    if (root != nullptr && root->GetScene() == this) root->RefreshActive(true);
  }
}

void Destroy(Node* node) {
  if (node == nullptr || node->IsPendingDestroy()) return;
  Scene* scene = node->GetScene();
  if (scene == nullptr) {
    // A node outside any scene (part of a template): drop it at once if something owns it.
    if (node->GetParent() != nullptr) {
      node->pendingDestroy_ = true;
      node->RunDestroy();
      auto owned = node->Detach();
    }
    return;
  }
  node->pendingDestroy_ = true;
  const bool parentActive = node->GetParent() ? node->GetParent()->IsActiveInHierarchy() : scene->IsActive();
  node->RefreshActive(parentActive);
  scene->GetManager()->QueueDestroy(*node);
}

}  // namespace dy
