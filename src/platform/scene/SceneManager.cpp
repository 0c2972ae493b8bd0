/*
 * Keeps live components updated each frame and swaps, builds and tears down scenes. Components sit
 * in a list and remember their own slot in it, and the two update walks go over that list by
 * index. Load and destroy requests are recorded when made and carried out later by
 * ProcessSceneSwitch and FlushDestroys. A switch tears down the old scene before the new one is
 * activated, while the persistent scene stays.
 */
#include "platform/scene/SceneManager.h"

#include <algorithm>
#include <cmath>

namespace dy {

float AsyncLoad::GetProgress() const {
  if (done_) return 1.0f;
  // Exactly the hold point once every step has run: 0.9f * n / n can round to just below it.
  if (stepsDone_ >= stepCount_) return 0.9f;
  // With 4 steps, one done gives 0.225. The check above also keeps a load without steps from
  // dividing by zero.
  return 0.9f * static_cast<float>(stepsDone_) / static_cast<float>(stepCount_);
}

void Behaviours::Add(Component& c) {
  ++live_;
  if (c.started_ && !c.WantsUpdate()) return;
  c.slot_ = static_cast<int>(list_.size());
  list_.push_back(&c);
  ++listed_;
}

void Behaviours::Relist(Component& c) {
  if (!c.live_ || c.slot_ >= 0 || !c.WantsUpdate()) return;
  c.slot_ = static_cast<int>(list_.size());
  list_.push_back(&c);
  ++listed_;
}

void Behaviours::Unlist(Component& c) {
  if (c.slot_ < 0 || static_cast<size_t>(c.slot_) >= list_.size() || list_[static_cast<size_t>(c.slot_)] != &c) return;
  // A hole instead of an erase keeps every other component's slot, and the index of a running
  // walk, valid.
  list_[static_cast<size_t>(c.slot_)] = nullptr;
  c.slot_ = -1;
  --listed_;
}

void Behaviours::Remove(Component& c) {
  if (live_ > 0) --live_;
  Unlist(c);
  // Holes are tolerated up to a margin so that removals stay cheap: with 10 listed, compaction
  // waits until the list exceeds 36 entries.
  if (walking_ == 0 && list_.size() > 2 * listed_ + 16) Compact();
}

void Behaviours::Compact() {
  size_t out = 0;
  for (size_t i = 0; i < list_.size(); ++i) {
    if (list_[i] == nullptr) continue;
    list_[i]->slot_ = static_cast<int>(out);
    list_[out++] = list_[i];
  }
  list_.resize(out);
}

template <class F>
void Behaviours::Walk(F&& step) {
  // A count, not a flag, so a nested walk does not compact the list under the outer one.
  ++walking_;
  // Components that become live during the walk wait for the next frame.
  const size_t count = list_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list_[i];
    if (c != nullptr) step(*c, i);
  }
  --walking_;
  if (walking_ == 0 && list_.size() != listed_) Compact();
}

void Behaviours::RunUpdates() {
  Walk([this](Component& c, size_t i) {
    if (!c.started_) {
      c.started_ = true;
      c.Start();
      // Start may have taken the component off the list or destroyed it, so the slot is compared
      // before the component is touched again.
      if (list_[i] != &c) return;
    }
    if (c.WantsUpdate()) {
      c.Update();
    } else {
      Unlist(c);
    }
  });
}

void Behaviours::RunLateUpdates() {
  Walk([](Component& c, size_t) {
    // A component added after this frame's updates has not started yet and waits for its Start.
    if (c.started_ && c.WantsUpdate()) c.LateUpdate();
  });
}

SceneManager::SceneManager(App* app)
    : app_(app),
      active_(std::make_unique<Scene>("", this)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", this)) {
  active_->active_ = true;
  persistent_->active_ = true;
}

SceneManager::~SceneManager() { Clear(); }

void SceneManager::Clear() {
  loads_.clear();
  // Torn down in place, so that steps run during the teardown still find both scenes.
  active_->Teardown();
  persistent_->Teardown();
  destroyQueue_.clear();
  active_ = std::make_unique<Scene>("", this);
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", this);
  active_->active_ = true;
  persistent_->active_ = true;
}

void SceneManager::Register(std::string name, std::vector<SceneStep> steps) {
  definitions_[std::move(name)] = std::move(steps);
}

void SceneManager::MarkSurvive(Node& node) {
  if (node.GetScene() == persistent_.get() || node.GetScene() == nullptr) return;
  Node* root = &node;
  while (root->GetParent() != nullptr) root = root->GetParent();
  root->NoteSubtreeChange();
  auto owned = root->Detach();
  if (!owned) return;
  owned->AssignScene(persistent_.get());
  persistent_->InsertRoot(std::move(owned), persistent_->GetRootCount());
  // A node of a scene still loading in the background starts running now.
  root->RefreshActive(persistent_->IsActive());
}

std::vector<Scene*> SceneManager::GetLoadedScenes() const { return {active_.get(), persistent_.get()}; }

void SceneManager::LoadScene(const std::string& name) { pendingLoad_ = name; }

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<AsyncLoad>();
  load->name_ = name;
  load->staged_ = Build(name, false);
  const auto it = definitions_.find(name);
  load->stepCount_ = it == definitions_.end() ? 0 : it->second.size();
  loads_.push_back(load);
  return load;
}

std::unique_ptr<Scene> SceneManager::Build(const std::string& name, bool runSteps) {
  auto scene = std::make_unique<Scene>(name, this);
  if (!runSteps) return scene;
  const auto it = definitions_.find(name);
  if (it != definitions_.end()) {
    for (const auto& step : it->second) step(*scene);
  }
  return scene;
}

void SceneManager::QueueDestroy(Node& node) { destroyQueue_.push_back(node.GetHandle()); }

void SceneManager::FlushDestroys() {
  // OnDestroy may destroy more nodes; those go in the same flush.
  for (int round = 0; round < 64 && !destroyQueue_.empty(); ++round) {
    std::vector<NodeHandle> queue;
    // RunDestroy can queue more nodes, so the walk needs a list that cannot grow under it;
    // additions go to the next round.
    queue.swap(destroyQueue_);
    for (const auto& handle : queue) {
      Node* node = handle.Get();
      if (node == nullptr) continue;
      node->RunDestroy();
      auto owned = node->Detach();
    }
  }
}

// The small addend keeps a whole number of steps from rounding down: a thirtieth of a second gives
// 2. A zero-length frame still gives 1.
void SceneManager::ProcessSceneSwitch(double frameSeconds) {
  // Background loads: build steps as the frame's length allows, then activation once allowed.
  const size_t budget = std::max<size_t>(1, static_cast<size_t>(std::floor(frameSeconds / kLoadStepSeconds + 1e-3)));
  for (size_t i = 0; i < loads_.size(); ++i) {
    // This copy keeps the load alive when it is erased below or when a step starts another load.
    auto load = loads_[i];
    if (load->stepsDone_ < load->stepCount_) {
      const auto& steps = definitions_.at(load->name_);
      for (size_t n = 0; n < budget && load->stepsDone_ < load->stepCount_; ++n) {
        steps[load->stepsDone_](*load->staged_);
        ++load->stepsDone_;
      }
    } else if (load->allowSceneActivation && pendingLoad_.empty()) {
      loads_.erase(loads_.begin() + static_cast<long>(i));
      load->done_ = true;
      SwitchTo(std::move(load->staged_));
      return;
    }
  }
  if (!pendingLoad_.empty()) {
    // Taken and cleared before building, so a LoadScene made by a build or waking step is kept for
    // the next call.
    const std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    // A plain load supersedes any background load still in progress.
    loads_.clear();
    SwitchTo(Build(name, true));
  }
}

void SceneManager::SwitchTo(std::unique_ptr<Scene> scene) {
  // The old scene stays the active one while its nodes are disabled and destroyed.
  active_->Teardown();
  FlushDestroys();
  // Replaced before activation, so waking steps that ask for the active scene get the new one.
  active_ = std::move(scene);
  active_->Activate();
}

}  // namespace dy
