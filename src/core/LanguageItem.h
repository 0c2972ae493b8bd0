#pragma once

#include <cstdint>

namespace dy {

// The display languages; the numbers are stored in the language record.
enum class LanguageItem : std::int32_t { English = 0, Chinese = 1, ChineseTw = 2 };

}  // namespace dy
