#pragma once

#include "app/Options.h"
#include "platform/calendar/DateTime.h"

namespace dy {

// The browser build's save folder in the page's file system (kept in IndexedDB).
inline constexpr const char* kWebSaveDir = "/save";
// Where the page's packaged assets are.
inline constexpr const char* kWebAssetsDir = "/assets";

// The browser build's run: the page's animation frames drive the game, one Tick each, after the
// save folder has been filled from IndexedDB. Returns at once; the frames go on after main.
int RunInBrowser(const Options& options, DateTime start);

// The browser's language as the platform names it ("English", "ChineseTraditional", ...).
std::string BrowserLanguage();

}  // namespace dy
