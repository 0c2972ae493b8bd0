#pragma once

#include <functional>

namespace dy {

class App;

// One player action of the timed rewards (a claim, a receipt, an offline payout, a mission
// update): every write `body` makes, the wallet's among them, commits together or not at all.
// Without a save database the body simply runs.
void RewardsAction(App* app, const std::function<void()>& body);

}  // namespace dy
