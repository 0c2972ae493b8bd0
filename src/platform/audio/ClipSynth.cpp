/*
 * Turns sound recipes into mono 16-bit clips, and reads those recipes from JSON. Make renders each
 * part into a block of doubles, shapes it with an envelope and adds it to a Mix, whose Finish
 * levels the sum. Reading goes through Fields, which throws a RecipeError naming the field's path;
 * ReadRecipes catches it per recipe, so one bad sound leaves the others usable. Noise comes from a
 * seeded generator, so a recipe does not change from one run to the next.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dy {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A sine over one cycle, read with linear interpolation: far cheaper than std::sin per sample,
// and its error (about 1e-6) lies below what 16-bit samples can hold.
class SineTable {
 public:
  static constexpr int kSize = 4096;
  SineTable() {
    // Runs to kSize inclusive: the extra entry closes the cycle, so interpolating from the last
    // step can read i + 1.
    for (int i = 0; i <= kSize; ++i) values_[static_cast<size_t>(i)] = std::sin(2.0 * kPi * i / kSize);
  }
  // `cycles` is a phase in whole turns; any value.
  double operator()(double cycles) const {
    // Truncation rather than std::floor, which is a library call on plain x86-64.
    double turn = cycles - static_cast<double>(static_cast<long long>(cycles));
    // Truncation goes towards zero, so a phase of -0.25 is still -0.25 here and becomes 0.75.
    if (turn < 0.0) turn += 1.0;
    const double x = turn * kSize;
    // Adding 1 to a tiny negative turn can round to exactly 1.0, which makes x 4096. The limit
    // keeps i + 1 inside the table.
    const int i = std::min(static_cast<int>(x), kSize - 1);
    const double frac = x - i;
    const double a = values_[static_cast<size_t>(i)];
    return a + frac * (values_[static_cast<size_t>(i) + 1] - a);
  }

 private:
  std::array<double, kSize + 1> values_{};
};

const SineTable& Sine() {
  static const SineTable table;
  return table;
}

// A mix in floating point. A looping mix folds whatever runs past its end back onto its start,
// so the tails of late notes flow into the beginning and the seam stays continuous.
class Mix {
 public:
  Mix(int rate, double seconds, bool loops)
      : rate_(rate), loops_(loops), samples_(static_cast<size_t>(std::lround(seconds * rate))) {}

  int Rate() const { return rate_; }
  long long Size() const { return static_cast<long long>(samples_.size()); }
  long long Index(double seconds) const { return std::llround(seconds * rate_); }

  // Adds a rendered note that begins at sample `first`.
  void Add(long long first, const std::vector<double>& block) {
    const long long n = Size();
    if (n == 0) return;
    if (!loops_) {
      for (size_t k = 0; k < block.size(); ++k) {
        const long long index = first + static_cast<long long>(k);
        // A mix that does not loop cuts off whatever falls before its start or past its end.
        if (index >= 0 && index < n) samples_[static_cast<size_t>(index)] += block[k];
      }
      return;
    }
    // The second modulo brings a negative start into range: with n = 1000, first = -100 gives 900.
    size_t index = static_cast<size_t>(((first % n) + n) % n);
    for (double v : block) {
      samples_[index] += v;
      // A block longer than the loop goes round as often as it needs, adding to itself.
      if (++index == samples_.size()) index = 0;
    }
  }

  // Scales the mix so its loudest sample reaches `peak` of full scale, removes any offset, and
  // converts it to 16-bit samples.
  AudioClip Finish(std::string_view name, double peak) const {
    double mean = 0.0;
    for (double v : samples_) mean += v;
    if (!samples_.empty()) mean /= static_cast<double>(samples_.size());
    double loudest = 0.0;
    // Measured after the mean is taken out, because that is the signal that gets written.
    for (double v : samples_) loudest = std::max(loudest, std::abs(v - mean));
    // A silent or constant mix has nothing to scale, and gain 0 avoids dividing by zero. With
    // loudest 2.5 and peak 0.8 the gain is 0.32, and the loudest sample becomes 26214.
    const double gain = loudest > 0.0 ? peak / loudest : 0.0;
    AudioClip clip;
    clip.name = std::string(name);
    clip.sampleRate = rate_;
    clip.samples.reserve(samples_.size());
    for (double v : samples_) {
      const long scaled = std::lround((v - mean) * gain * 32767.0);
      // A peak above 1, which ReadRecipe refuses but a recipe built in code could hold, would
      // otherwise wrap round in the 16-bit cast.
      clip.samples.push_back(static_cast<int16_t>(std::clamp(scaled, -32767L, 32767L)));
    }
    return clip;
  }

 private:
  int rate_;
  bool loops_;
  std::vector<double> samples_;
};

// Yields a part's level one sample at a time: a raised-cosine attack, an exponential decay that
// runs from the first sample, and a linear release, multiplied together. Time and decay advance
// inside Next, so it must be called exactly once per sample, in order.
class EnvelopeRun {
 public:
  EnvelopeRun(const ClipRecipe::Envelope& e, double length, int rate)
      : e_(e),
        length_(length),
        step_(1.0 / rate),
        decayFactor_(e.decay > 0.0 ? std::exp(-1.0 / (e.decay * rate)) : 1.0) {}

  double Next() {
    double level = decayLevel_;
    // The table takes turns, so this is 0.5 - 0.5 * cos(pi * t / attack): 0 at the start, 0.5
    // halfway, 1 at the end. An attack of 0 does not get here, as t_ starts at 0, so nothing
    // divides by zero.
    if (t_ < e_.attack) level *= 0.5 - 0.5 * Sine()(0.25 + 0.5 * t_ / e_.attack);
    // The release is counted back from the end: with length 1 and release 0.2 the factor at 0.9 s
    // is 0.5. A release longer than the part starts below full level. The max keeps rounding at
    // the very end from turning the level negative.
    if (e_.release > 0.0 && t_ > length_ - e_.release) level *= std::max(0.0, (length_ - t_) / e_.release);
    decayLevel_ *= decayFactor_;
    t_ += step_;
    return level;
  }

 private:
  ClipRecipe::Envelope e_;
  double length_;
  double step_;
  double decayFactor_;
  double decayLevel_ = 1.0;
  double t_ = 0.0;
};

// The factor per sample that brings a level down to 1/e after timeConstant seconds. For 0.5 s at
// 1000 Hz it is exp(-0.002), which leaves about 0.37 after 500 samples. A constant of 0 means no
// decay, not an instant one.
double DecayFactor(double timeConstant, int rate) {
  return timeConstant > 0.0 ? std::exp(-1.0 / (timeConstant * rate)) : 1.0;
}

// Steady pitch: each partial is a rotating phasor, a few multiplications a sample.
void AddSteadyPartials(const ClipRecipe::Note& note, int rate, std::vector<double>& block) {
  for (const ClipRecipe::Partial& partial : note.partials) {
    const double w = 2.0 * kPi * note.freq * partial.ratio / rate;
    const double turnRe = std::cos(w);
    const double turnIm = std::sin(w);
    const double fall = DecayFactor(partial.decay, rate);
    // The phasor starts at angle 0 and its imaginary part is the output, so the partial begins at
    // zero and does not click.
    double re = 1.0, im = 0.0, level = partial.amp;
    for (double& out : block) {
      out += level * im;
      // One complex multiplication turns the phasor by w. The new real part waits in r because the
      // next line still needs the old one.
      const double r = re * turnRe - im * turnIm;
      im = im * turnRe + re * turnIm;
      re = r;
      level *= fall;
    }
  }
}

// Gliding, wavering or frequency-modulated pitch: phases step by the frequency of the moment.
void AddModulatedPartials(const ClipRecipe::Note& note, int rate, std::vector<double>& block) {
  const SineTable& sine = Sine();
  const size_t count = note.partials.size();
  std::vector<double> phases(count, 0.0);
  std::vector<double> levels;
  std::vector<double> falls;
  for (const ClipRecipe::Partial& p : note.partials) {
    levels.push_back(p.amp);
    falls.push_back(DecayFactor(p.decay, rate));
  }
  // Both the target and the time must be above zero; otherwise the note keeps its own frequency.
  const bool glides = note.glideTo > 0.0 && note.glideTime > 0.0;
  const double glideFall = glides ? DecayFactor(note.glideTime, rate) : 1.0;
  const double fmFall = DecayFactor(note.fmDecay, rate);
  double glide = 1.0;
  double fmIndex = note.fmIndex;
  double modPhase = 0.0;
  double vibPhase = 0.0;
  for (double& out : block) {
    // glide falls from 1 towards 0, so the pitch nears its target without quite reaching it: from
    // 800 to 400 Hz it is at about 547 Hz after glideTime.
    double freq = glides ? note.glideTo + (note.freq - note.glideTo) * glide : note.freq;
    if (note.vibratoDepth > 0.0) freq *= 1.0 + note.vibratoDepth * sine(vibPhase);
    // The index is in radians and the table takes turns, hence the division by two pi.
    const double fm = note.fmRatio > 0.0 ? fmIndex * sine(modPhase) / (2.0 * kPi) : 0.0;
    const double step = freq / rate;
    for (size_t p = 0; p < count; ++p) {
      const double ratio = note.partials[p].ratio;
      // Scaling fm by the partial's ratio makes its phase swing in proportion, so the partials
      // keep their ratios under modulation.
      out += levels[p] * sine(phases[p] + fm * ratio);
      phases[p] += step * ratio;
      // Trims the phase so that it keeps its precision over a long note; the table itself accepts
      // any value.
      if (phases[p] >= 1.0) phases[p] -= 1.0;
      levels[p] *= falls[p];
    }
    modPhase += step * note.fmRatio;
    if (modPhase >= 1.0) modPhase -= 1.0;
    vibPhase += note.vibratoHz / rate;
    if (vibPhase >= 1.0) vibPhase -= 1.0;
    glide *= glideFall;
    fmIndex *= fmFall;
  }
}

void Render(Mix& mix, const ClipRecipe::Note& plain) {
  ClipRecipe::Note note = plain;
  // The recipe is read-only, so the default partial goes into a copy.
  if (note.partials.empty()) note.partials.push_back(ClipRecipe::Partial{});
  const int rate = mix.Rate();
  std::vector<double> block(static_cast<size_t>(std::max(0LL, mix.Index(note.length))));
  // The steady path fixes its rotation once per partial, so any change of pitch during the note
  // needs the slower one. The glide test must agree with the one in AddModulatedPartials.
  const bool steady = !(note.glideTo > 0.0 && note.glideTime > 0.0) && note.vibratoDepth == 0.0 && note.fmRatio == 0.0;
  if (steady) {
    AddSteadyPartials(note, rate, block);
  } else {
    AddModulatedPartials(note, rate, block);
  }
  EnvelopeRun env(note.env, note.length, rate);
  // The envelope shapes the finished sum, on top of the decay each partial already has.
  for (double& out : block) out *= note.amp * env.Next();
  mix.Add(mix.Index(note.start), block);
}

void Render(Mix& mix, const ClipRecipe::Noise& noise) {
  const int rate = mix.Rate();
  const long long first = mix.Index(noise.start);
  const long long count = mix.Index(noise.length);
  EnvelopeRun env(noise.env, noise.length, rate);
  // A xorshift generator stays at zero once it is there, so seed 0 is taken as 1 and the two sound
  // alike.
  uint32_t state = noise.seed == 0 ? 1u : noise.seed;
  double low = 0.0;
  double band = 0.0;
  std::vector<double> block(static_cast<size_t>(std::max(0LL, count)));
  for (long long k = 0; k < count; ++k) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the 32-bit state to about -1 to 1; a state of 2147483648 gives 0.
    const double white = static_cast<double>(state) / 2147483648.0 - 1.0;
    // Goes from 0 on the first sample to exactly 1 on the last; a single sample would divide by
    // zero.
    const double along = count > 1 ? static_cast<double>(k) / static_cast<double>(count - 1) : 0.0;
    // The sweep is geometric, so equal times cover equal musical intervals: from 200 to 800 Hz it
    // passes 400 Hz halfway. Both ends must be above zero, which ReadNoise checks.
    const double centre = noise.fromHz * std::pow(noise.toHz / noise.fromHz, along);
    // Chamberlin state-variable filter; the coefficient is kept below its stable limit.
    const double f = std::min(1.2, 2.0 * std::sin(kPi * centre / rate));
    // high uses low and band from the sample before; band is then updated before low takes it in.
    // Another order would be a different filter.
    const double high = white - low - noise.damping * band;
    band += f * high;
    low += f * band;
    block[static_cast<size_t>(k)] = noise.amp * env.Next() * (noise.lowPass ? low : band);
  }
  mix.Add(first, block);
}

// Equal-tempered frequency of a MIDI note number (69 is A 440 Hz).
double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// ---- Reading recipes --------------------------------------------------------------------------

struct RecipeError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The fields of one JSON object as a recipe reader sees them: every getter checks the type and
// range and marks the field read; Done refuses whatever nobody read, so a misspelt field is
// caught instead of quietly ignored.
class Fields {
 public:
  // Holds a reference to the JSON object, which must outlive this reader.
  Fields(const nlohmann::json& object, std::string path) : object_(object), path_(std::move(path)) {
    if (!object_.is_object()) Fail("", "expected an object");
  }

  bool Has(const char* key) const { return object_.contains(key); }

  // The fallback is returned without a range check, so a default may be a value that JSON is not
  // allowed to give, such as the negative length that Placed looks for.
  double Number(const char* key, double fallback, double min = -1e9, double max = 1e9, bool above = false) {
    const nlohmann::json* v = Take(key);
    if (v == nullptr) return fallback;
    return Checked(*v, key, min, max, above);
  }
  double RequireNumber(const char* key, double min, double max, bool above) {
    if (!Has(key)) Fail(key, "missing");
    return Number(key, 0.0, min, max, above);
  }
  bool Bool(const char* key, bool fallback) {
    const nlohmann::json* v = Take(key);
    if (v == nullptr) return fallback;
    if (!v->is_boolean()) Fail(key, "expected true or false");
    return v->get<bool>();
  }
  // A list of exactly `n` numbers, each checked against `ranges` ({min, max, above}).
  struct Range {
    double min;
    double max;
    bool above;
  };
  std::vector<double> Numbers(const char* key, std::initializer_list<Range> ranges) {
    const nlohmann::json* v = Take(key);
    // An empty result means the field is absent: a list of the wrong length fails in List instead.
    if (v == nullptr) return {};
    return List(*v, key, ranges);
  }
  // A list of such lists.
  std::vector<std::vector<double>> Rows(const char* key, std::initializer_list<Range> ranges) {
    const nlohmann::json* v = Take(key);
    std::vector<std::vector<double>> out;
    if (v == nullptr) return out;
    if (!v->is_array()) Fail(key, "expected a list");
    for (size_t i = 0; i < v->size(); ++i)
      out.push_back(List((*v)[i], std::string(key) + "[" + std::to_string(i) + "]", ranges));
    return out;
  }
  const nlohmann::json& Raw(const char* key) {
    const nlohmann::json* v = Take(key);
    if (v == nullptr) Fail(key, "missing");
    return *v;
  }
  // Builds the place named in messages, such as "boom.parts[0].note.freq".
  std::string PathOf(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  }

  // Call it after the last getter, since a field not yet asked for counts as unknown. Has does not
  // mark a field as read.
  void Done() const {
    for (const auto& [key, value] : object_.items()) {
      if (read_.count(key) == 0) Fail(key, "unknown field");
    }
  }
  // Leaves by exception, so code after a call may rely on the check having passed. An empty key
  // blames the object itself.
  [[noreturn]] void Fail(std::string_view key, const std::string& message) const {
    throw RecipeError((key.empty() ? path_ : PathOf(key)) + ": " + message);
  }

 private:
  const nlohmann::json* Take(const char* key) {
    read_.insert(key);
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  double Checked(const nlohmann::json& v, std::string_view key, double min, double max, bool above) const {
    if (!v.is_number()) Fail(key, "expected a number");
    const double x = v.get<double>();
    // above makes the minimum itself invalid, so a range from 0 then refuses 0.
    if (!std::isfinite(x) || x < min || x > max || (above && x <= min)) {
      // A maximum of 1e9 is worded as no upper limit.
      const bool bounded = max < 1e9;
      std::string range;
      if (above) {
        range = "above " + fmt(min) + (bounded ? ", at most " + fmt(max) : "");
      } else {
        range = bounded ? "from " + fmt(min) + " to " + fmt(max) : "of " + fmt(min) + " or more";
      }
      Fail(key, "expected a number " + range);
    }
    return x;
  }
  std::vector<double> List(const nlohmann::json& v, const std::string& key, std::initializer_list<Range> ranges) const {
    if (!v.is_array() || v.size() != ranges.size()) Fail(key, "expected " + std::to_string(ranges.size()) + " numbers");
    std::vector<double> out;
    size_t i = 0;
    for (const Range& r : ranges) {
      out.push_back(Checked(v[i], key + "[" + std::to_string(i) + "]", r.min, r.max, r.above));
      ++i;
    }
    return out;
  }
  // Drops the trailing zeros of std::to_string: 0.500000 reads "0.5" and 2.000000 reads "2".
  static std::string fmt(double x) {
    std::string s = std::to_string(x);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  const nlohmann::json& object_;
  std::string path_;
  std::set<std::string, std::less<>> read_;
};

constexpr Fields::Range kAny{-1e9, 1e9, false};
constexpr Fields::Range kPositive{0.0, 1e9, true};
constexpr Fields::Range kNotNegative{0.0, 1e9, false};

ClipRecipe::Envelope ReadEnvelope(Fields& f) {
  ClipRecipe::Envelope env;
  const std::vector<double> v = f.Numbers("env", {kNotNegative, kNotNegative, kNotNegative});
  if (!v.empty()) env = {v[0], v[1], v[2]};
  return env;
}

// The frequency as "freq" (hertz) or "midi" (a note number), not both.
double ReadPitch(Fields& f, const char* hz, const char* midi, double fallback) {
  if (f.Has(hz) && f.Has(midi)) f.Fail(midi, std::string("give \"") + hz + "\" or \"" + midi + "\", not both");
  if (f.Has(midi)) return Midi(f.Number(midi, 0.0, 0.0, 140.0));
  return f.Number(hz, fallback, 0.0, 1e9, true);
}

// Starts from the default note and replaces what the JSON gives, so an omitted field keeps its
// default.
ClipRecipe::Note ReadNote(Fields& f) {
  ClipRecipe::Note n;
  n.start = f.Number("start", n.start);
  n.length = f.Number("length", n.length, 0.0, 1e9, true);
  n.freq = ReadPitch(f, "freq", "midi", n.freq);
  n.amp = f.Number("amp", n.amp);
  n.env = ReadEnvelope(f);
  for (const auto& row : f.Rows("partials", {kPositive, kAny, kNotNegative}))
    n.partials.push_back({row[0], row[1], row[2]});
  // Both forms set the same two members, so with both given the later one would quietly win.
  if (f.Has("glide") && f.Has("glideMidi")) f.Fail("glideMidi", "give \"glide\" or \"glideMidi\", not both");
  if (auto g = f.Numbers("glide", {kPositive, kPositive}); !g.empty()) {
    n.glideTo = g[0];
    n.glideTime = g[1];
  }
  if (auto g = f.Numbers("glideMidi", {{0.0, 140.0, false}, kPositive}); !g.empty()) {
    n.glideTo = Midi(g[0]);
    n.glideTime = g[1];
  }
  if (auto fm = f.Numbers("fm", {kPositive, kAny, kNotNegative}); !fm.empty()) {
    n.fmRatio = fm[0];
    n.fmIndex = fm[1];
    n.fmDecay = fm[2];
  }
  if (auto v = f.Numbers("vibrato", {kNotNegative, {0.0, 0.5, false}}); !v.empty()) {
    n.vibratoHz = v[0];
    n.vibratoDepth = v[1];
  }
  f.Done();
  return n;
}

ClipRecipe::Noise ReadNoise(Fields& f) {
  ClipRecipe::Noise n;
  n.start = f.Number("start", n.start);
  n.length = f.Number("length", n.length, 0.0, 1e9, true);
  n.amp = f.Number("amp", n.amp);
  n.env = ReadEnvelope(f);
  if (auto band = f.Numbers("band", {kPositive, kPositive}); !band.empty()) {
    n.fromHz = band[0];
    n.toHz = band[1];
  }
  n.damping = f.Number("damping", n.damping, 0.0, 2.0, true);
  n.lowPass = f.Bool("lowPass", n.lowPass);
  // A double holds each 32-bit whole number exactly. The range and whole-number checks come before
  // the cast, so it neither overflows nor drops a fraction.
  const double seed = f.Number("seed", n.seed, 0.0, 4294967295.0);
  if (seed != std::floor(seed)) f.Fail("seed", "expected a whole number");
  n.seed = static_cast<std::uint32_t>(seed);
  f.Done();
  return n;
}

// Stops at the first fault, so a recipe reports one problem at a time.
ClipRecipe ReadRecipe(const std::string& name, const nlohmann::json& object) {
  Fields f(object, name);
  ClipRecipe r;
  r.name = name;
  r.length = f.RequireNumber("length", 0.0, 600.0, true);
  r.loops = f.Bool("loops", r.loops);
  r.peak = f.Number("peak", r.peak, 0.0, 1.0, true);
  const nlohmann::json& parts = f.Raw("parts");
  if (!parts.is_array()) f.Fail("parts", "expected a list");
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string at = f.PathOf("parts[" + std::to_string(i) + "]");
    Fields part(parts[i], at);
    // Equal answers mean neither or both are there, and both cases are refused.
    if (part.Has("note") == part.Has("noise")) part.Fail("", "expected one of \"note\" or \"noise\"");
    const char* kind = part.Has("note") ? "note" : "noise";
    Fields inner(part.Raw(kind), part.PathOf(kind));
    // Raw has marked the kind as read, so a stray field beside it is reported before the part's
    // contents are looked at.
    part.Done();
    if (std::string_view(kind) == "note") {
      r.parts.emplace_back(ReadNote(inner));
    } else {
      r.parts.emplace_back(ReadNoise(inner));
    }
  }
  f.Done();
  return r;
}

// A part without a length of its own runs to the end of the clip.
template <class P>
P Placed(P part, double clipLength) {
  // In a 2 s clip a part that starts at 0.5 gets 1.5 s; one that starts past the end gets 0 and
  // renders nothing.
  if (part.length < 0.0) part.length = std::max(0.0, clipLength - part.start);
  return part;
}

}  // namespace

AudioClip ClipSynth::Make(const ClipRecipe& recipe, int sampleRate) {
  Mix mix(sampleRate, recipe.length, recipe.loops);
  for (const ClipRecipe::Part& part : recipe.parts) {
    // The part's type picks the Render overload, for a note or for noise. Placed works on a copy,
    // so the recipe stays as it was.
    std::visit([&](const auto& p) { Render(mix, Placed(p, recipe.length)); }, part);
  }
  return mix.Finish(recipe.name, recipe.peak);
}

std::vector<ClipPtr> ClipSynth::MakeAll(std::span<const ClipRecipe> recipes, int sampleRate) {
  std::vector<ClipPtr> clips;
  clips.reserve(recipes.size());
  for (const ClipRecipe& r : recipes) clips.push_back(std::make_shared<const AudioClip>(Make(r, sampleRate)));
  return clips;
}

ClipSynth::Recipes ClipSynth::ReadRecipes(const nlohmann::json& document) {
  Recipes out;
  if (!document.is_object()) {
    out.problems.push_back("expected an object of sound name -> recipe");
    return out;
  }
  for (const auto& [name, object] : document.items()) {
    // Caught inside the loop so that the remaining recipes are still read; the failed one is left
    // out.
    try {
      out.recipes.push_back(ReadRecipe(name, object));
    } catch (const RecipeError& e) {
      out.problems.emplace_back(e.what());
    }
  }
  return out;
}

ClipSynth::Recipes ClipSynth::LoadRecipes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {{}, {file.string() + ": cannot be read"}};
  // The arguments mean no callback, no exceptions and comments allowed. A syntax error therefore
  // gives a discarded value, tested next.
  const nlohmann::json document = nlohmann::json::parse(in, nullptr, false, true);
  if (document.is_discarded()) return {{}, {file.string() + ": not JSON"}};
  Recipes read = ReadRecipes(document);
  // Puts the file's name in front, as in "sounds.json: boom.length: missing".
  for (std::string& problem : read.problems) problem = file.filename().string() + ": " + problem;
  return read;
}

}  // namespace dy
