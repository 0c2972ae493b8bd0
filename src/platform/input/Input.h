#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/InputEvent.h"
#include "platform/input/MouseTranslator.h"

struct GLFWwindow;

namespace dy {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// One finger as the game sees it this frame. Positions are drawable pixels from the bottom-left.
struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  bool operator==(const Touch&) const = default;
};

class GlfwInput;

// Touches, the pointer, the primary button and the developer keys, frame by frame.
//
// Everything that happens between two frames arrives as raw events: from the desktop window
// (the mouse is finger 0; the wheel and a right-drag make a two-finger pinch) or from a script or
// touch screen through the Inject calls. BeginFrame turns them into this frame's state. A finger
// shows at most one phase change per frame, so a press and a release that arrive together show
// as Began on one frame and Ended on the next: no consumer ever misses either.
class Input {
 public:
  // A press that stays within this many pixels of where it went down, and is released while it is
  // the only finger, is a tap. Farther motion is a drag (the camera orbit), not a tap.
  static constexpr float kTapSlop = 12.0f;

  Input();
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Scripted input and touch screens: fingers by id. Finger 0 is the primary pointer.
  void InjectPress(glm::vec2 position, int finger = 0);
  void InjectMove(glm::vec2 position, int finger = 0);
  void InjectRelease(glm::vec2 position, int finger = 0);
  void InjectCancel(int finger = 0);
  void InjectKeyDown(Key key);
  // Ends every finger as Canceled (focus lost, window hidden).
  void CancelAll();

  // The desktop mouse, in drawable pixels from the bottom-left. The GLFW backend calls these;
  // a script may too.
  void OnMouseMove(glm::vec2 position);
  void OnMouseButton(MouseButton button, bool pressed);
  void OnWheel(float steps);

  // Takes the window's cursor, button, scroll and key callbacks (chaining any set before).
  // DetachWindow, while the window exists, puts the earlier callbacks back; an Input destroyed
  // after its window is safe too.
  void AttachWindow(GLFWwindow* window);
  void DetachWindow();

  // The first step of every frame.
  void BeginFrame();

  int GetTouchCount() const { return static_cast<int>(touches_.size()); }
  // Touches in the order their fingers went down; throws std::out_of_range for a bad index.
  const Touch& GetTouch(int index) const;
  const Touch* FindTouch(int fingerId) const;

  // Where the mouse is (on a touch screen: where the primary finger last was).
  glm::vec2 GetPointerPosition() const { return pointer_; }
  // The primary button: the left mouse button or the primary finger.
  bool GetMouseButton() const;
  bool GetMouseButtonDown() const;
  bool GetMouseButtonUp() const;
  bool GetKeyDown(Key key) const { return keysDown_[static_cast<size_t>(key)]; }

  // Where a tap ended this frame, if one did (see kTapSlop).
  std::optional<glm::vec2> GetTap() const { return tap_; }

 private:
  struct Finger {
    Touch touch;
    bool primary = false;   // drives the primary button and taps
    bool phaseSet = false;  // changed phase this frame; later edges wait for the next frame
    bool movedThisFrame = false;
    glm::vec2 frameStart{0.0f};
    glm::vec2 pressPosition{0.0f};
    float farthest = 0.0f;  // from pressPosition, over the whole press
    bool shared = false;    // another finger was down at some time during the press
  };

  void Push(const RawEvent& event);
  void StartFrame();
  // False when the event must wait for the next frame.
  bool Apply(const RawEvent& event);
  bool ApplyDown(const RawEvent& event);
  bool ApplyMove(const RawEvent& event);
  bool ApplyEnd(const RawEvent& event, TouchPhase phase);
  void FinishFrame();
  Finger* FindFinger(int fingerId);
  const Finger* PrimaryFinger() const;

  std::vector<RawEvent> queue_;
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  glm::vec2 pointer_{0.0f};
  std::array<bool, kKeyCount> keysDown_{};
  std::optional<glm::vec2> tap_;
  MouseTranslator mouse_;
  std::unique_ptr<GlfwInput> window_;
};

}  // namespace dy
