#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/audio/Audio.h"
#include "platform/audio/ClipSynth.h"
#include "ui/GameSounds.h"

namespace dy {
namespace {

// The game's sound recipes, read once.
const std::vector<ClipRecipe>& Recipes() {
  static const std::vector<ClipRecipe> recipes = GameSounds::Recipes();
  return recipes;
}

const std::vector<ClipPtr>& Clips() {
  static const std::vector<ClipPtr> clips = ClipSynth::MakeAll(Recipes());
  return clips;
}

// What start-up pays for having no audio files: reading the recipes and making every clip.
void BM_SynthesiseGameClips(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GameSounds::MakeClips());
}
BENCHMARK(BM_SynthesiseGameClips)->Unit(benchmark::kMillisecond);

void BM_SynthesiseClip(benchmark::State& state) {
  const ClipRecipe& recipe = Recipes()[static_cast<size_t>(state.range(0))];
  state.SetLabel(recipe.name);
  for (auto _ : state) benchmark::DoNotOptimize(ClipSynth::Make(recipe));
}
BENCHMARK(BM_SynthesiseClip)->DenseRange(0, static_cast<int>(Recipes().size()) - 1)->Unit(benchmark::kMillisecond);

// One frame's bookkeeping with `n` voices sounding, on the recording back end (the headless host).
void BM_RecordingFrame(benchmark::State& state) {
  auto audio = Audio::CreateRecording(Clips());
  VoiceRequest request;
  request.clip = audio->GetClip("buildMove");
  request.loop = true;
  request.source = "Station/Ship";
  for (int i = 0; i < state.range(0); ++i) audio->Play(request);
  for (auto _ : state) audio->Update(1.0f / 60.0f);
}
BENCHMARK(BM_RecordingFrame)->Arg(1)->Arg(16)->Arg(64);

// Starting and stopping a click, as a button press does.
void BM_RecordingPlayStop(benchmark::State& state) {
  auto audio = Audio::CreateRecording(Clips());
  VoiceRequest request;
  request.clip = audio->GetClip("check");
  request.source = "Canvas/Menu/Build";
  for (auto _ : state) audio->Stop(audio->Play(request));
}
BENCHMARK(BM_RecordingPlayStop);

// Mixing one 60 Hz frame of `n` voices through OpenAL into memory.
void BM_LoopbackMixFrame(benchmark::State& state) {
  auto audio = Audio::OpenLoopback(Clips());
  if (!audio) {
    state.SkipWithError("no loopback rendering");
    return;
  }
  VoiceRequest request;
  request.clip = audio->GetClip("background");
  request.loop = true;
  for (int i = 0; i < state.range(0); ++i) audio->Play(request);
  for (auto _ : state) benchmark::DoNotOptimize(audio->Render(735));
}
BENCHMARK(BM_LoopbackMixFrame)->Arg(1)->Arg(16)->Arg(64);

}  // namespace
}  // namespace dy
