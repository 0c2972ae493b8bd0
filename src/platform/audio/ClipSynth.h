#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/audio/AudioClip.h"

namespace dy {

// A sound described as data: pitched notes and filtered noise laid out over a length, mixed in
// floating point and scaled so that the loudest sample reaches `peak` of full scale. The same
// recipe always gives the same samples at a given sample rate.
struct ClipRecipe {
  // A raised-cosine attack, an exponential decay (time constant; 0 holds the level) and a linear
  // release that ends the part exactly at its length. Seconds.
  struct Envelope {
    double attack = 0.002;
    double decay = 0.0;
    double release = 0.01;
  };
  // One component of a note: a frequency ratio to the fundamental, a level, and a time constant
  // of its own decay (0: none), so that upper partials can die first.
  struct Partial {
    double ratio = 1.0;
    double amp = 1.0;
    double decay = 0.0;
  };
  // A pitched note: additive partials over a fundamental that may glide, waver or be frequency
  // modulated (bell and metal colours). Without partials it is a pure sine.
  struct Note {
    double start = 0.0;
    double length = -1.0;  // below 0: to the end of the clip
    double freq = 440.0;
    double amp = 1.0;
    Envelope env;
    std::vector<Partial> partials;
    double glideTo = 0.0;    // the frequency approaches this; 0: no glide
    double glideTime = 0.0;  // time constant of the approach
    double fmRatio = 0.0;    // modulator frequency over the fundamental; 0: no modulation
    double fmIndex = 0.0;    // modulation depth in radians at the start
    double fmDecay = 0.0;    // time constant of the depth; 0 holds it
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;  // relative frequency swing
  };
  // Band-passed (or low-passed) noise whose centre sweeps exponentially from `fromHz` to `toHz`.
  struct Noise {
    double start = 0.0;
    double length = -1.0;  // below 0: to the end of the clip
    double amp = 1.0;
    Envelope env;
    double fromHz = 1000.0;
    double toHz = 1000.0;
    double damping = 0.7;  // lower rings more around the centre
    bool lowPass = false;
    std::uint32_t seed = 1;
  };
  using Part = std::variant<Note, Noise>;

  std::string name;
  double length = 0.0;
  // Made to repeat: whatever runs past the end is folded onto the start, so the seam is smooth.
  bool loops = false;
  double peak = 0.5;
  // Mixed in this order.
  std::vector<Part> parts;
};

// Makes sounds from recipes, so a game needs no audio files. Recipes are read from JSON: one
// object of name -> recipe, each {"length", "loops", "peak", "parts": [{"note": {...}} or
// {"noise": {...}}]} (assets/audio/FORMAT.md has the fields).
class ClipSynth {
 public:
  struct Recipes {
    std::vector<ClipRecipe> recipes;
    // One line per recipe left out, with the field at fault ("drift.parts[1].note.freq: ...").
    std::vector<std::string> problems;
  };

  static AudioClip Make(const ClipRecipe& recipe, int sampleRate = 44100);
  static std::vector<ClipPtr> MakeAll(std::span<const ClipRecipe> recipes, int sampleRate = 44100);

  // A recipe with a fault is left out, the rest are kept.
  static Recipes ReadRecipes(const nlohmann::json& document);
  // The same from a file; a missing or unparsable file is one problem and no recipes.
  static Recipes LoadRecipes(const std::filesystem::path& file);
};

}  // namespace dy
