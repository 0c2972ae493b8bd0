#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace dy {
// The frame time a background load takes one step in.
inline constexpr double kLoadStepSeconds = 1.0 / 60.0;
}  // namespace dy

namespace dy {

// What a scene is made of: steps that build its nodes, run in order. A plain load runs them all at
// once; a background load runs one step a frame, so a large scene does not stall a frame (one
// step for every sixtieth of a second of the frame: a frame of a quarter second runs fifteen, so
// a load takes the same time at any frame time).
using SceneStep = std::function<void(Scene&)>;

// The handle of a background scene load.
class AsyncLoad {
 public:
  // 0 to 1; stops at 0.9 while activation is held back.
  float GetProgress() const;
  bool IsDone() const { return done_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  std::string name_;
  std::unique_ptr<Scene> staged_;
  size_t stepsDone_ = 0;
  size_t stepCount_ = 0;
  bool done_ = false;
};

// Live components in the order they became live; the update steps walk this list. A component
// that wants no updates leaves the walk once it has started (a UI scene is mostly such data), and
// comes back when it says it wants them (Component::WantsUpdateChanged). Removal leaves a hole
// that is compacted after the walk, so components may switch each other on and off mid-walk.
class Behaviours {
 public:
  void Add(Component& c);
  void Remove(Component& c);
  // Puts a live component back on the walk after its WantsUpdate answer turned true.
  void Relist(Component& c);
  void RunUpdates();
  void RunLateUpdates();
  // Live components, walked or not.
  size_t Count() const { return live_; }

 private:
  template <class F>
  void Walk(F&& step);
  void Compact();
  void Unlist(Component& c);
  std::vector<Component*> list_;
  size_t listed_ = 0;
  size_t live_ = 0;
  int walking_ = 0;
};

class SceneManager {
 public:
  explicit SceneManager(App* app = nullptr);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  App* GetApp() const { return app_; }
  void Register(std::string name, std::vector<SceneStep> steps);
  bool Has(const std::string& name) const { return definitions_.count(name) != 0; }

  // The scene the game is in; an empty scene named "" before the first load.
  Scene& GetActiveScene() { return *active_; }
  // Holds the roots that survive scene loads.
  Scene& GetPersistentScene() { return *persistent_; }
  // Marks a root node to survive scene loads.
  void MarkSurvive(Node& node);
  // Every loaded scene: the active one, then the surviving roots.
  std::vector<Scene*> GetLoadedScenes() const;

  // Replaces the active scene at this frame's scene-switch step.
  void LoadScene(const std::string& name);
  // Starts preparing a scene; it replaces the active scene once prepared and allowed.
  std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);

  Behaviours& GetBehaviours() { return behaviours_; }
  void QueueDestroy(Node& node);
  // Frame steps, called by the app in its fixed order.
  void FlushDestroys();
  // `frameSeconds` (the frame's real length) sets how many steps a background load takes.
  void ProcessSceneSwitch(double frameSeconds = 0.0);
  // Destroys every scene (shutdown).
  void Clear();

 private:
  std::unique_ptr<Scene> Build(const std::string& name, bool runSteps);
  void SwitchTo(std::unique_ptr<Scene> scene);

  App* app_;
  std::map<std::string, std::vector<SceneStep>> definitions_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string pendingLoad_;
  std::vector<std::shared_ptr<AsyncLoad>> loads_;
  std::vector<NodeHandle> destroyQueue_;
  Behaviours behaviours_;
};

}  // namespace dy
