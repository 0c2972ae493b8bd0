/*
 * Reaches the app and the update list by way of the node's scene, and keeps a component's live
 * flag and its place in that list in step as it is switched on or off. Without a node, switching
 * only stores the flag.
 */
#include "platform/scene/Component.h"

#include <stdexcept>

#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace dy {

App* Component::GetApp() const {
  Scene* scene = node_ ? node_->GetScene() : nullptr;
  return scene ? scene->GetApp() : nullptr;
}

App& Component::RequireApp() const {
  App* app = GetApp();
  if (app == nullptr) throw std::logic_error("component '" + TypeName() + "' is not in a running scene");
  return *app;
}

bool Component::IsActiveAndEnabled() const { return live_; }

void Component::WantsUpdateChanged() {
  if (!live_ || node_ == nullptr || node_->GetScene() == nullptr) return;
  node_->GetScene()->GetManager()->GetBehaviours().Relist(*this);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (node_ != nullptr && node_->IsWatched()) Node::NoteWatchedTreeChange();
  if (node_ == nullptr || !node_->IsActiveInHierarchy()) return;
  Behaviours& list = node_->GetScene()->GetManager()->GetBehaviours();
  // Flag and list change before the hook runs, so an OnEnable that calls SetEnabled(false) finds a
  // live component and gets its OnDisable at once.
  if (enabled && !live_) {
    live_ = true;
    list.Add(*this);
    OnEnable();
  } else if (!enabled && live_) {
    live_ = false;
    list.Remove(*this);
    OnDisable();
  }
}

}  // namespace dy
