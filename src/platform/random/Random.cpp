/*
 * Produces random numbers from four words of state. Seed fills them and NextU32 alone advances
 * them; the ranged and float draws are built on it.
 */
#include "platform/random/Random.h"

namespace dy {

namespace {
// k must be from 1 to 31, since a shift by 32 is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
  for (auto& word : s_) {
    seed += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    word = static_cast<std::uint32_t>((z ^ (z >> 31)) >> 16);
  }
  // From an all-zero state every later draw would be zero, so one bit is forced on.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Random::NextU32() {
  const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int min, int maxExclusive) {
  // An empty range returns without drawing, so the sequence does not advance.
  if (maxExclusive <= min) return min;
  // Widened before subtracting, because the full int range does not fit in an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Multiply-shift maps 32 random bits onto the span without the bias of a plain modulo
  // worth worrying about for game-sized spans.
  const std::uint64_t r = (static_cast<std::uint64_t>(NextU32()) * span) >> 32;
  // With a span of 6, a draw of 0x80000000 gives r = 3; r stays below the span.
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

// A float holds 24 bits exactly, and dividing by the largest 24-bit value lets the result reach 1.
float Random::Value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace dy
