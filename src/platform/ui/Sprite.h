#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Bitmap.h"

namespace dy {

// A named picture for images. `border` (left, bottom, right, top, in the bitmap's pixels) marks
// the part that stays unstretched when an image is sliced; `pixelsPerUnit` says how many bitmap
// pixels make one canvas unit (sprites are drawn at twice their size for sharp edges).
struct Sprite {
  std::string name;
  std::shared_ptr<const Bitmap> bitmap;
  glm::vec4 border{0.0f};
  float pixelsPerUnit = 1.0f;

  glm::vec2 GetSize() const {
    return bitmap ? glm::vec2(bitmap->GetWidth(), bitmap->GetHeight()) / pixelsPerUnit : glm::vec2(0.0f);
  }
};

// Sprites by name. The UI system fills it with the game's drawn sprites at start; other code may
// add its own.
class SpriteRegistry {
 public:
  std::shared_ptr<const Sprite> Add(Sprite sprite);
  // Null when no sprite has the name.
  std::shared_ptr<const Sprite> Find(const std::string& name) const;
  bool Has(const std::string& name) const { return sprites_.count(name) != 0; }
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, std::shared_ptr<const Sprite>> sprites_;
};

}  // namespace dy
