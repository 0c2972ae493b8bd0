/*
 * Keeps immutable sprites under their names and hands out shared pointers to them.
 */
#include "platform/ui/Sprite.h"

namespace dy {

std::shared_ptr<const Sprite> SpriteRegistry::Add(Sprite sprite) {
  auto shared = std::make_shared<const Sprite>(std::move(sprite));
  // The key is read from the shared copy because `sprite` was moved from. A repeated name replaces
  // the entry; earlier holders keep theirs.
  sprites_[shared->name] = shared;
  return shared;
}

std::shared_ptr<const Sprite> SpriteRegistry::Find(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteRegistry::Names() const {
  std::vector<std::string> out;
  out.reserve(sprites_.size());
  for (const auto& [name, s] : sprites_) out.push_back(name);
  return out;
}

}  // namespace dy
