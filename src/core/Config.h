#pragma once

#include "core/LanguageItem.h"

namespace dy {

// Settings that hold for the whole run. The language is not saved from here: the language
// manager keeps it in its own record and sets it at start.
class Config {
 public:
  inline static LanguageItem language = LanguageItem::English;
};

}  // namespace dy
