/*
 * Reuses scene nodes by pool name: a spawn takes a switched-off node from the name's list, or
 * copies the template and adds a handle to the copy. UnSpawn only switches a node off, which is
 * what makes it idle for the next spawn; the node never leaves its list. Dead handles are dropped
 * when a list is next searched for an idle node.
 */
#include "core/ObjectPool.h"

#include <algorithm>
#include <stdexcept>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace dy {

ObjectPool& ObjectPool::Instance() {
  static ObjectPool instance;
  return instance;
}

// The map keeps its entries in place, so the returned reference survives new pools being added,
// but not the erasing of this one.
std::vector<NodeHandle>& ObjectPool::CreatePools(std::string_view name) {
  auto it = poolsDict.find(name);
  if (it != poolsDict.end()) return it->second;
  names.emplace_back(name);
  return poolsDict.emplace(std::string(name), std::vector<NodeHandle>{}).first->second;
}

// Dead handles go first because the loop below dereferences each one it meets.
Node* ObjectPool::TakeIdle(std::vector<NodeHandle>& list) {
  std::erase_if(list, [](const NodeHandle& h) { return !h || h->IsPendingDestroy(); });
  Node* idle = nullptr;
  for (const NodeHandle& h : list) {
    if (!h->IsActiveSelf()) idle = h.Get();
  }
  return idle;
}

// Needed only when a copy must be made. A parent outside any scene throws even if scenes are
// bound, rather than falling back to the active scene.
Scene& ObjectPool::SceneFor(const Node* parent) const {
  if (parent != nullptr && parent->GetScene() != nullptr) return *parent->GetScene();
  if (parent == nullptr && scenes_ != nullptr) return scenes_->GetActiveScene();
  throw std::logic_error(parent ? "ObjectPool: the parent is in no scene" : "ObjectPool: no scenes bound");
}

Node& ObjectPool::Spawn(std::string_view name, const Node& model, Node* parent) {
  auto& list = CreatePools(name);
  if (Node* node = TakeIdle(list)) {
    node->SetParent(parent, true);
    node->SetActive(true);
    return *node;
  }
  Node& copy = SceneFor(parent).Instantiate(model, parent, true);
  // The copy is a pooled node and must start switched on, whatever the template's flag.
  copy.SetActive(true);
  list.push_back(copy.GetHandle());
  return copy;
}

Node& ObjectPool::UiSpawn(std::string_view name, const Node& model, glm::vec3 position, Node* parent) {
  auto& list = CreatePools(name);
  Node* node = TakeIdle(list);
  if (node != nullptr) {
    node->SetActive(true);
  } else {
    node = &SceneFor(parent).Instantiate(model, nullptr, true);
    node->SetActive(true);
    list.push_back(node->GetHandle());
  }
  // Attaching keeps the world placement and so changes the local one; the position must therefore
  // be set afterwards.
  node->SetParent(parent, true);
  node->SetLocalPosition(position);
  return *node;
}

void ObjectPool::UnSpawn(Node* node) {
  if (node == nullptr) return;
  for (const auto& [poolName, list] : poolsDict) {
    const bool held = std::any_of(list.begin(), list.end(), [node](const NodeHandle& h) { return h.Get() == node; });
    if (!held) continue;
    // Only a node that is on runs its disable step; one already off is left alone.
    if (node->IsActiveSelf()) node->SetActive(false);
    // Leaving at once means the loop never resumes over a map that the node's disable step may
    // have changed.
    return;
  }
}

void ObjectPool::ClearPool(const std::string& name) {
  auto it = poolsDict.find(name);
  if (it == poolsDict.end()) return;
  // Taken out first: a node's disable step may spawn or unspawn while we destroy.
  std::vector<NodeHandle> list = std::move(it->second);
  poolsDict.erase(it);
  for (const NodeHandle& h : list) Destroy(h.Get());
}

void ObjectPool::ClearPools() {
  // The names are moved out before anything is destroyed, so a pool created by a disable step
  // meanwhile can add its name without disturbing this loop.
  const std::vector<std::string> all = std::move(names);
  names.clear();
  for (const std::string& name : all) ClearPool(name);
}

int ObjectPool::CountAlive(std::string_view name) const {
  auto it = poolsDict.find(name);
  if (it == poolsDict.end()) return 0;
  return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                        [](const NodeHandle& h) { return h && !h->IsPendingDestroy(); }));
}

}  // namespace dy
