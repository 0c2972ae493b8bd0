#pragma once

#include "core/LanguageItem.h"
#include "platform/store/RecordWriter.h"

namespace dy {

// The display language, kept as JSON under "LanguageData" once the player has chosen one.
// Until then `isSetLanguage` is false and the device's language is used at every start.
struct LanguageInfo {
  LanguageItem language = LanguageItem::English;
  bool isSetLanguage = false;
};
DY_RECORD(LanguageInfo, language, isSetLanguage)

}  // namespace dy
