#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"

namespace dy {

// The base of every manager: one instance per class, reachable through Instance(). A second
// instance (a surviving manager meeting the copy a reloaded scene brings) destroys its own node
// when created and takes no further part; derived classes that extend Awake call this one first
// and stop when IsInstance() is false.
//
//   class GameManager : public Behaviour<GameManager, Singleton<GameManager>> { ... };
template <class T>
class Singleton : public Component {
 public:
  static T* Instance() { return static_cast<T*>(instance); }
  static bool IsInitialized() { return instance != nullptr; }

  void Awake() override {
    if (instance != nullptr) {
      Destroy(&GetNode());
      return;
    }
    instance = this;
  }
  void OnDestroy() override { Unregister(); }

 protected:
  Singleton() = default;
  Singleton(const Singleton& other) : Component(other) {}
  // Also covers a node freed without its destroy step (a scene torn down at shutdown).
  ~Singleton() override { Unregister(); }

  bool IsInstance() const { return instance == this; }

 private:
  void Unregister() {
    if (instance == this) instance = nullptr;
  }
  // Kept as the base type: the cast to T happens only while the object is whole.
  inline static Singleton* instance = nullptr;
};

}  // namespace dy
