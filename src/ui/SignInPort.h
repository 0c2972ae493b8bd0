#pragma once

namespace dy {

// The daily sign-in page, which the rewards area owns; the tutorial opens it when it ends.
// Unbound, nothing opens.
class SignInPort {
 public:
  virtual ~SignInPort() = default;
  virtual void ShowSignIn() {}
};

}  // namespace dy
