/*
 * Loads sound recipes from disk and synthesises clips from them, with nothing kept here between
 * calls.
 */
#include "ui/GameSounds.h"

#include "platform/assets/AssetLocator.h"
#include "platform/log/Log.h"

namespace dy {

std::filesystem::path GameSounds::RecipeFile() { return AssetLocator::Root() / "audio" / "sounds.json"; }

std::vector<ClipRecipe> GameSounds::Recipes() {
  ClipSynth::Recipes read = ClipSynth::LoadRecipes(RecipeFile());
  for (const std::string& problem : read.problems) Log::Line("sound left out: " + problem);
  // A returned member of a local is copied unless moved explicitly.
  return std::move(read.recipes);
}

std::vector<ClipPtr> GameSounds::MakeClips(int sampleRate) { return ClipSynth::MakeAll(Recipes(), sampleRate); }

}  // namespace dy
