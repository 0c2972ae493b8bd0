/*
 * Runs the body inside a SaveAction that lives until it returns.
 */
#include "rewards/RewardsSave.h"

#include "core/SaveAction.h"

namespace dy {

void RewardsAction(App* app, const std::function<void()>& body) {
  const SaveAction action(app);
  body();
}

}  // namespace dy
