#pragma once

#include <cstddef>

#include <glm/glm.hpp>

namespace dy {

// The hardware keys the game reads (developer shortcuts).
enum class Key { F5, F6, F7, F8, F12 };
inline constexpr std::size_t kKeyCount = 5;

enum class MouseButton { Left, Right };

// One thing that happened between two frames, before Input sorts it into frame state.
struct RawEvent {
  enum class Type { Down, Move, Up, Cancel, Hover, KeyDown };
  Type type = Type::Move;
  int finger = 0;
  glm::vec2 position{0.0f};
  // A finger that stands for the primary button (the left mouse button, a script's finger 0);
  // the emulated pinch fingers are not.
  bool primary = false;
  Key key = Key::F5;
};

}  // namespace dy
