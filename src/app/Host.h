#pragma once

#include "app/Options.h"

namespace dy {

// Exit codes of the program.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitBadInput = 2;
constexpr int kExitNoAssets = 3;  // no assets folder was found, or the one named is not one

// Runs the game as the options ask: headless by script, or in a window. Returns the exit code.
int RunGame(const Options& options);

}  // namespace dy
