#pragma once

namespace dy {

class Scene;

// "Main"'s timed rewards: the daily missions, the sign-in calendar with the offline earnings, and
// the random offers, wired to their pages in the main canvas; binds the mission port that the
// station, the fleet, the drift field and the wallet report progress through, and the menu port
// the rewards reach the pages by.
void BuildRewards(Scene& scene);

}  // namespace dy
