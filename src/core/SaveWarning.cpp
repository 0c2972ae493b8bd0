/*
 * Compares the banner child's active state with the database's report on each update and switches
 * it only on a difference; Awake must find the child first, since the other methods work through
 * its handle.
 */
#include "core/SaveWarning.h"

#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/log/Log.h"
#include "platform/store/Database.h"

namespace dy {

void SaveWarning::Awake() {
  Node* banner = GetNode().FindChild("Banner");
  if (banner == nullptr) Log::Line("SaveWarning on '" + GetNode().GetPath() + "' has no \"Banner\"; nothing to show");
  banner_ = banner != nullptr ? banner->GetHandle() : NodeHandle();
  Update();
}

void SaveWarning::Update() {
  Node* banner = banner_.Get();
  if (banner == nullptr) return;
  const App* app = GetApp();
  // A missing app or database counts as nothing lost, so the banner is hidden.
  const bool lost = app != nullptr && app->database && !app->database->IsKeepingProgress();
  if (banner->IsActiveSelf() != lost) banner->SetActive(lost);
}

bool SaveWarning::IsShown() const {
  const Node* banner = banner_.Get();
  return banner != nullptr && banner->IsActiveSelf();
}

void SaveWarning::Dump(nlohmann::json& out) const { out["shown"] = IsShown(); }

}  // namespace dy
