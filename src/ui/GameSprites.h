#pragma once

namespace dy {

class SpriteRegistry;

// The game's sprites, painted at start with the vector painter: buttons in several colours,
// panels, row and slot backgrounds, a coin, a diamond, a pointing hand, badges, progress and
// integrity bars, a glow, switches, a speech bubble and white icons. Templates and code name them
// ("ButtonGreen", "Coin", "IconSettings", ...).
class GameSprites {
 public:
  static void AddTo(SpriteRegistry& registry);
};

}  // namespace dy
