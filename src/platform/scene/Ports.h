#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace dy {

// The narrow interfaces through which a lower part of the game calls a higher one (sounds,
// ship orders, mission progress, ad offers...). The lower part declares the interface and asks
// its scene for it at call time; the code that composes the scene binds an implementation once.
// The bindings belong to the scene, so they end with it: a port of a previous level is never
// called after the next one loads, and a test binds a fake in its own scene.
//
// A port's interface gives every method a fallback body, so an unbound port (a scene that does
// not have that part of the game, or a template outside any scene) costs its caller nothing.
class Ports {
 public:
  // Binds `impl`, which the caller keeps alive for as long as it stays bound.
  template <class P>
  void Bind(P& impl) {
    slots_[typeid(P)] = Slot{&impl, nullptr};
  }
  // Binds an implementation the scene keeps.
  template <class P>
  void Adopt(std::unique_ptr<P> impl) {
    P* raw = impl.get();
    slots_[typeid(P)] = Slot{raw, std::shared_ptr<void>(impl.release(), [](void* p) { delete static_cast<P*>(p); })};
  }
  // Drops the binding of P if it is still `impl`.
  template <class P>
  void Unbind(const P& impl) {
    auto it = slots_.find(typeid(P));
    if (it != slots_.end() && it->second.impl == &impl) slots_.erase(it);
  }
  template <class P>
  P* Find() const {
    auto it = slots_.find(typeid(P));
    return it == slots_.end() ? nullptr : static_cast<P*>(it->second.impl);
  }
  void Clear() { slots_.clear(); }

 private:
  struct Slot {
    void* impl = nullptr;
    std::shared_ptr<void> owned;
  };
  std::unordered_map<std::type_index, Slot> slots_;
};

}  // namespace dy
