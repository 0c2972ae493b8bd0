#include "rewards/RewardsSave.h"

#include "platform/app/App.h"
#include "platform/store/Database.h"

namespace dy {

void RewardsAction(App* app, const std::function<void()>& body) {
  if (app == nullptr || !app->database) {
    body();
    return;
  }
  app->database->Transaction([&] {
    body();
    return true;
  });
}

}  // namespace dy
