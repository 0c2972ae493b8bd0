#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace dy {

class Routines;

// Names a started routine; stays valid to compare and query after the routine has ended.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

// What a routine can wait for. Every wait lasts at least until the next frame's routine step,
// except an end-of-frame wait begun before this frame's end, and a wait for a routine that has
// already ended.
struct WaitForNextFrame {};
struct WaitForEndOfFrame {};
// Seconds of game time: stands still while the time scale is 0.
struct WaitForSeconds {
  float seconds = 0.0f;
};
// Seconds of real time, whatever the time scale.
struct WaitForRealSeconds {
  float seconds = 0.0f;
};
// Checked once a frame, after the updates, from the next frame on.
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

// The return type of a stepwise routine (a C++20 coroutine):
//   Routine Blink() { for (;;) { Toggle(); co_await WaitForSeconds{0.5f}; } }
// Nothing runs until Routines::Start takes it; a Routine dropped unstarted frees its frame.
class Routine {
 public:
  enum class WaitKind { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until, While, RoutineEnd };

  struct promise_type {
    Routines* scheduler = nullptr;
    std::uint64_t id = 0;
    WaitKind wait = WaitKind::None;
    // The frame (and end-of-frame pass) in which the wait began.
    long long frameStamp = 0;
    long long endOfFrameStamp = 0;
    double remaining = 0.0;
    std::function<bool()> condition;
    std::uint64_t awaited = 0;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(WaitForNextFrame);
    std::suspend_always await_transform(WaitForEndOfFrame);
    std::suspend_always await_transform(WaitForSeconds wait);
    std::suspend_always await_transform(WaitForRealSeconds wait);
    std::suspend_always await_transform(WaitUntil wait);
    std::suspend_always await_transform(WaitWhile wait);
    // Waits until the other routine ends (or is stopped); goes straight on if it already has.
    struct AwaitRoutine {
      promise_type* self;
      std::uint64_t other;
      bool await_ready() const noexcept;
      void await_suspend(std::coroutine_handle<promise_type>) noexcept;
      void await_resume() const noexcept {}
    };
    AwaitRoutine await_transform(RoutineHandle other) { return {this, other.id}; }

   private:
    void BeginWait(WaitKind kind);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  friend class Routines;
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle Release() { return std::exchange(handle_, {}); }
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace dy
