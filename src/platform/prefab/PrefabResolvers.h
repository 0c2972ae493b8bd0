#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace dy {

struct Sprite;

// Names in templates that only the running game can turn into objects: sprites live in the UI
// system's registry, clips in the audio facility. A resolver answers null for a name it does not
// know, which refuses the template. A resolver left empty keeps the name only (tests, tools).
struct PrefabResolvers {
  std::function<std::shared_ptr<const Sprite>(const std::string& name)> sprite;
  std::function<ClipPtr(const std::string& name)> clip;
};

}  // namespace dy
