#pragma once

#include <array>

#include <glm/glm.hpp>

namespace dy {

class Input;

// The browser build's touch screen: the page's touch events on the game's canvas become fingers
// of Input (the first finger down is the primary one), in drawable pixels from the bottom-left.
// The browser's GLFW turns a touch into a mouse button of its own; that is switched off, so one
// finger is one finger and two pinch. Desktop builds have no such class.
class WebTouch {
 public:
  explicit WebTouch(Input& input);
  ~WebTouch();
  WebTouch(const WebTouch&) = delete;
  WebTouch& operator=(const WebTouch&) = delete;

  enum class Phase { Start, Move, End, Cancel };
  void OnTouch(Phase phase, long identifier, glm::vec2 cssPoint);

 private:
  int SlotOf(long identifier) const;
  int FreeSlot() const;
  glm::vec2 ToPixels(glm::vec2 cssPoint) const;

  Input& input_;
  static constexpr long kFree = -1;
  // Input's finger number -> the browser's touch identifier.
  std::array<long, 10> fingers_;
};

}  // namespace dy
