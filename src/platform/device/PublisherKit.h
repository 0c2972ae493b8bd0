#pragma once

namespace dy {

// The publisher's services kit (store page, analytics and the like on a phone build). The boot
// scene sets it up once per visit; a desktop build has no services to reach, so set-up only
// records that it happened.
class PublisherKit {
 public:
  void Setup() { ++setups_; }
  int GetSetupCount() const { return setups_; }

 private:
  int setups_ = 0;
};

}  // namespace dy
