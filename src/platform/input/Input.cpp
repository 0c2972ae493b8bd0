/*
 * Collects raw events in a queue and turns them into one consistent state per frame. Injected
 * events enter the queue directly, while mouse calls first pass through the translator, whose
 * output lands in the same queue. BeginFrame ages the fingers, applies what it can, keeps the rest
 * for the next frame and publishes the touches. The queries read that state, so their answers
 * change only when BeginFrame runs.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/input/GlfwInput.h"

namespace dy {

namespace {

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

RawEvent FingerEvent(RawEvent::Type type, int finger, glm::vec2 position) {
  RawEvent e;
  e.type = type;
  e.finger = finger;
  e.position = position;
  e.primary = finger == 0;
  return e;
}

}  // namespace

// The translator's sink captures this, which holds because an Input can be neither copied nor
// moved.
Input::Input() : mouse_([this](const RawEvent& e) { Push(e); }) {}

// Defined here because unique_ptr needs the complete GlfwInput to delete it, and the header only
// declares that class.
Input::~Input() = default;

void Input::Push(const RawEvent& event) { queue_.push_back(event); }

void Input::InjectPress(glm::vec2 position, int finger) { Push(FingerEvent(RawEvent::Type::Down, finger, position)); }

void Input::InjectMove(glm::vec2 position, int finger) { Push(FingerEvent(RawEvent::Type::Move, finger, position)); }

void Input::InjectRelease(glm::vec2 position, int finger) { Push(FingerEvent(RawEvent::Type::Up, finger, position)); }

// The position is a filler: ApplyEnd leaves a cancelled finger where it last was.
void Input::InjectCancel(int finger) { Push(FingerEvent(RawEvent::Type::Cancel, finger, glm::vec2(0.0f))); }

void Input::InjectKeyDown(Key key) {
  RawEvent e;
  e.type = RawEvent::Type::KeyDown;
  e.key = key;
  Push(e);
}

void Input::CancelAll() {
  // Clears the button and pinch state without sending any Up, so the cancels below must end those
  // fingers. A button release that arrives later is then ignored.
  mouse_.Reset();
  for (const Finger& f : fingers_) {
    if (!IsOver(f.touch.phase)) Push(FingerEvent(RawEvent::Type::Cancel, f.touch.fingerId, glm::vec2(0.0f)));
  }
  // Fingers pressed since the last frame go down and are cancelled on the frames that follow.
  std::vector<int> pressed;
  // Gathered first and pushed afterwards, since Push appends to the queue being walked. A surplus
  // Cancel does no harm: it finds nothing down and is consumed.
  for (const RawEvent& e : queue_) {
    if (e.type == RawEvent::Type::Down) pressed.push_back(e.finger);
  }
  for (int finger : pressed) Push(FingerEvent(RawEvent::Type::Cancel, finger, glm::vec2(0.0f)));
}

void Input::OnMouseMove(glm::vec2 position) { mouse_.Move(position); }

void Input::OnMouseButton(MouseButton button, bool pressed) { mouse_.Button(button, pressed); }

void Input::OnWheel(float steps) { mouse_.Wheel(steps); }

void Input::AttachWindow(GLFWwindow* window) {
  // Gives the old window its callbacks back before taking new ones. Passing null therefore just
  // detaches.
  DetachWindow();
  if (window != nullptr) window_ = std::make_unique<GlfwInput>(window, *this);
}

void Input::DetachWindow() {
  if (!window_) return;
  // Must precede the reset, because the backend's destructor does not touch the window's
  // callbacks.
  window_->Restore();
  window_.reset();
}

void Input::BeginFrame() {
  StartFrame();
  // Runs before the queue is taken, so the lift of a wheel pinch that has gone quiet is handled in
  // this same frame.
  mouse_.OnFrame();
  std::vector<RawEvent> events;
  events.swap(queue_);
  std::vector<RawEvent> later;
  std::vector<int> waiting;  // fingers with an event put off: their later events wait too
  for (const RawEvent& e : events) {
    const bool fingerEvent = e.type != RawEvent::Type::KeyDown;
    // Keeps each finger's events in order. If Down, Move and Up arrive together, Down applies now
    // and the other two wait; the next frame applies both and shows Ended. Other fingers and keys
    // are not held up.
    if (fingerEvent && std::find(waiting.begin(), waiting.end(), e.finger) != waiting.end()) {
      later.push_back(e);
      continue;
    }
    if (!Apply(e)) {
      later.push_back(e);
      waiting.push_back(e.finger);
    }
  }
  queue_ = std::move(later);
  FinishFrame();
}

void Input::StartFrame() {
  // Ended and cancelled fingers were visible for one frame and go now, which also frees their ids
  // for a waiting press.
  std::erase_if(fingers_, [](const Finger& f) { return IsOver(f.touch.phase); });
  for (Finger& f : fingers_) {
    f.touch.phase = TouchPhase::Stationary;
    f.touch.deltaPosition = glm::vec2(0.0f);
    f.phaseSet = false;
    // The base for this frame's delta, so several moves add up: from x = 10 to 15 and then 12
    // gives 2, not -3.
    f.frameStart = f.touch.position;
  }
  keysDown_.fill(false);
  tap_.reset();
}

bool Input::Apply(const RawEvent& event) {
  switch (event.type) {
    case RawEvent::Type::Down:
      return ApplyDown(event);
    case RawEvent::Type::Move:
      return ApplyMove(event);
    case RawEvent::Type::Up:
      return ApplyEnd(event, TouchPhase::Ended);
    case RawEvent::Type::Cancel:
      return ApplyEnd(event, TouchPhase::Canceled);
    case RawEvent::Type::Hover:
      // A hover behind a held-back finger-0 event waits with it (see BeginFrame).
      pointer_ = event.position;
      return true;
    case RawEvent::Type::KeyDown:
      // The enum value is the index, so kKeyCount must cover every Key.
      keysDown_[static_cast<size_t>(event.key)] = true;
      return true;
  }
  return true;
}

bool Input::ApplyDown(const RawEvent& event) {
  if (Finger* existing = FindFinger(event.finger)) {
    // Lifted this frame: the new press shows next frame. Still down: a repeated press, ignored.
    return !existing->phaseSet;
  }
  Finger f;
  f.touch.fingerId = event.finger;
  f.touch.position = event.position;
  f.touch.phase = TouchPhase::Began;
  f.primary = event.primary;
  f.phaseSet = true;
  f.frameStart = event.position;
  f.pressPosition = event.position;
  // Marks both sides, and the mark lasts for the whole press: a finger that once had company
  // cannot tap, even after the other is lifted. Fingers already over do not count.
  for (Finger& other : fingers_) {
    if (IsOver(other.touch.phase)) continue;
    other.shared = true;
    f.shared = true;
  }
  fingers_.push_back(f);
  if (f.primary) pointer_ = event.position;
  return true;
}

bool Input::ApplyMove(const RawEvent& event) {
  Finger* f = FindFinger(event.finger);
  if (f == nullptr) {
    // Motion with no finger down is the pointer hovering.
    if (event.primary) pointer_ = event.position;
    return true;
  }
  // Just pressed (a Began touch has not moved) or just lifted: the motion belongs to next frame.
  if (f->phaseSet) return false;
  f->touch.position = event.position;
  f->touch.deltaPosition = event.position - f->frameStart;
  f->touch.phase = TouchPhase::Moved;
  // Keeps the greatest distance, not the latest. A drag 20 pixels out and back to its start still
  // has 20, above kTapSlop, and is no tap.
  f->farthest = std::max(f->farthest, glm::distance(event.position, f->pressPosition));
  if (f->primary) pointer_ = event.position;
  return true;
}

bool Input::ApplyEnd(const RawEvent& event, TouchPhase phase) {
  Finger* f = FindFinger(event.finger);
  if (f == nullptr || IsOver(f->touch.phase)) return true;  // nothing down to lift
  // Waiting here gives the Began phase a frame of its own.
  if (f->phaseSet) return false;                            // went down this frame
  if (phase == TouchPhase::Ended) f->touch.position = event.position;
  f->touch.deltaPosition = f->touch.position - f->frameStart;
  f->touch.phase = phase;
  f->phaseSet = true;
  f->farthest = std::max(f->farthest, glm::distance(f->touch.position, f->pressPosition));
  // Other fingers, the emulated pinch ones included, neither move the pointer nor tap.
  if (!f->primary) return true;
  pointer_ = f->touch.position;
  if (phase == TouchPhase::Ended && !f->shared && f->farthest <= kTapSlop) tap_ = f->touch.position;
  return true;
}

// Copies in press order once all events are applied. References from GetTouch and pointers from
// FindTouch last until the next BeginFrame.
void Input::FinishFrame() {
  touches_.clear();
  for (const Finger& f : fingers_) touches_.push_back(f.touch);
}

Input::Finger* Input::FindFinger(int fingerId) {
  for (Finger& f : fingers_) {
    if (f.touch.fingerId == fingerId) return &f;
  }
  return nullptr;
}

const Input::Finger* Input::PrimaryFinger() const {
  for (const Finger& f : fingers_) {
    // Goes by the flag, not the id: a right-drag pinch also uses finger 0 but must not press the
    // primary button.
    if (f.primary) return &f;
  }
  return nullptr;
}

const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= GetTouchCount()) {
    throw std::out_of_range("touch index " + std::to_string(index) + " of " + std::to_string(GetTouchCount()));
  }
  return touches_[static_cast<size_t>(index)];
}

const Touch* Input::FindTouch(int fingerId) const {
  for (const Touch& t : touches_) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

// True from the Began frame on, and already false on the frame that reports the release.
bool Input::GetMouseButton() const {
  const Finger* f = PrimaryFinger();
  return f != nullptr && !IsOver(f->touch.phase);
}

bool Input::GetMouseButtonDown() const {
  const Finger* f = PrimaryFinger();
  return f != nullptr && f->touch.phase == TouchPhase::Began;
}

// A cancelled press counts as released too, so code waiting for the release is not left hanging.
bool Input::GetMouseButtonUp() const {
  const Finger* f = PrimaryFinger();
  return f != nullptr && IsOver(f->touch.phase);
}

}  // namespace dy
