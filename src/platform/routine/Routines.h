#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routine/Routine.h"
#include "platform/scene/Node.h"

namespace dy {

class Time;

// Runs stepwise routines for components. A routine belongs to the component that started it and
// stops when that component's node is switched off or destroyed; it is then never resumed and its
// frame is freed. The app calls Update after the frame's updates and EndOfFrame after render.
//
//   Routine Countdown(Label& label) {
//     for (int s = 3; s > 0; --s) { label.Set(s); co_await WaitForSeconds{1.0f}; }
//   }
//   routines.Start(*this, Countdown(label));
class Routines {
 public:
  // The clock tells which frame a wait began in; without one, the clock last given to Update is
  // used (and a wait begun before the first Update ends at it).
  explicit Routines(const Time* clock = nullptr) : clock_(clock) {}
  ~Routines();
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  // Runs the routine's first step at once (also when called from inside another routine) and
  // returns its handle. An owner whose node is not active cannot start routines: the routine is
  // dropped unrun and the handle is empty.
  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle routine);
  void StopAll(const Component& owner);
  bool IsRunning(RoutineHandle routine) const;
  // Routines that are still running.
  std::size_t Count() const;

  // Frame steps. `time` must outlive this runner (the app passes its own clock).
  void Update(const Time& time);
  void EndOfFrame();

 private:
  friend struct Routine::promise_type;
  struct Entry {
    std::uint64_t id = 0;
    Routine::Handle frame;
    Ref<Component> owner;
    const Component* ownerKey = nullptr;  // compared only, never followed
    bool running = false;
    bool stopRequested = false;
  };

  Entry* Find(std::uint64_t id) const;
  static bool OwnerAlive(const Entry& entry);
  bool IsWaitOver(Entry& entry, const Time& time);
  void Resume(Entry& entry);
  void Finish(Entry& entry);
  void Drop(Entry& entry);
  static void Free(Entry& entry);
  void Collect();
  long long CurrentFrame() const;

  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
  const Time* clock_ = nullptr;
  long long endOfFrameSerial_ = 0;
  int depth_ = 0;
};

}  // namespace dy
