#pragma once

#include <cstdint>

namespace dy {

// The game's one random generator (xoshiro128**, seeded through splitmix64), with fixed arithmetic
// so that a seed gives the same draws on every platform and standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  // An integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  // A float in [min, max], both ends included.
  float Range(float min, float max);
  // A float in [0, 1].
  float Value();

 private:
  std::uint32_t s_[4] = {};
};

}  // namespace dy
