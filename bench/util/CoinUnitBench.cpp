/*
 * Times CoinUnit over ready-made strings that the loop cycles through, which keeps number
 * formatting out of the measurement.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "util/Utils.h"

namespace {

// Amounts as the game passes them: decimal texts of 32-bit integers, one batch per magnitude.
std::vector<std::string> Amounts(long long low, long long high) {
  std::vector<std::string> out;
  // Adding 1 keeps the step above zero and the batch within 256: 0 to 1000 gives 1000 / 255 + 1 =
  // 4, so 250 texts from 0 to 996.
  long long step = (high - low) / 255 + 1;
  for (long long v = low; v < high && out.size() < 256; v += step) out.push_back(std::to_string(v));
  return out;
}

void BM_CoinUnit(benchmark::State& state) {
  const auto amounts = Amounts(state.range(0), state.range(1));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dy::Utils::CoinUnit(amounts[i]));
    i = (i + 1) % amounts.size();
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_CoinUnit)
    ->ArgNames({"low", "high"})
    ->Args({0, 1000})
    ->Args({1000, 1000000})
    ->Args({1000000, 1000000000})
    ->Args({1000000000, 2147483647})
    ->Args({-2147483647, 0});

}  // namespace
