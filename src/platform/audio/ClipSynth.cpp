#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace dy {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A sine over one cycle, read with linear interpolation: far cheaper than std::sin per sample,
// and its error (about 1e-6) lies below what 16-bit samples can hold.
class SineTable {
 public:
  static constexpr int kSize = 4096;
  SineTable() {
    for (int i = 0; i <= kSize; ++i) values_[static_cast<size_t>(i)] = std::sin(2.0 * kPi * i / kSize);
  }
  // `cycles` is a phase in whole turns; any value.
  double operator()(double cycles) const {
    // Truncation rather than std::floor, which is a library call on plain x86-64.
    double turn = cycles - static_cast<double>(static_cast<long long>(cycles));
    if (turn < 0.0) turn += 1.0;
    const double x = turn * kSize;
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
        if (index >= 0 && index < n) samples_[static_cast<size_t>(index)] += block[k];
      }
      return;
    }
    size_t index = static_cast<size_t>(((first % n) + n) % n);
    for (double v : block) {
      samples_[index] += v;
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
    for (double v : samples_) loudest = std::max(loudest, std::abs(v - mean));
    const double gain = loudest > 0.0 ? peak / loudest : 0.0;
    AudioClip clip;
    clip.name = std::string(name);
    clip.sampleRate = rate_;
    clip.samples.reserve(samples_.size());
    for (double v : samples_) {
      const long scaled = std::lround((v - mean) * gain * 32767.0);
      clip.samples.push_back(static_cast<int16_t>(std::clamp(scaled, -32767L, 32767L)));
    }
    return clip;
  }

 private:
  int rate_;
  bool loops_;
  std::vector<double> samples_;
};

// An envelope: a raised-cosine attack, an exponential decay, and a linear release that ends
// the note exactly at its length.
struct Envelope {
  double attack = 0.002;
  double decay = 0.0;  // time constant in seconds; 0 holds the level
  double release = 0.01;
};

class EnvelopeRun {
 public:
  EnvelopeRun(const Envelope& e, double length, int rate)
      : e_(e), length_(length), step_(1.0 / rate),
        decayFactor_(e.decay > 0.0 ? std::exp(-1.0 / (e.decay * rate)) : 1.0) {}

  double Next() {
    double level = decayLevel_;
    if (t_ < e_.attack) level *= 0.5 - 0.5 * Sine()(0.25 + 0.5 * t_ / e_.attack);
    if (e_.release > 0.0 && t_ > length_ - e_.release) level *= std::max(0.0, (length_ - t_) / e_.release);
    decayLevel_ *= decayFactor_;
    t_ += step_;
    return level;
  }

 private:
  Envelope e_;
  double length_;
  double step_;
  double decayFactor_;
  double decayLevel_ = 1.0;
  double t_ = 0.0;
};

struct Partial {
  double ratio = 1.0;
  double amp = 1.0;
  double decay = 0.0;  // an extra time constant, so upper partials can die first
};

// One pitched note: additive partials over a fundamental that may glide, with optional
// frequency modulation for bell and metal colours.
struct Note {
  double start = 0.0;
  double length = 0.1;
  double freq = 440.0;
  double amp = 1.0;
  Envelope env;
  std::vector<Partial> partials;  // none: a pure sine
  double glideTo = 0.0;    // the frequency approaches this, 0: no glide
  double glideTime = 0.0;  // time constant of the approach
  double fmRatio = 0.0;    // modulator frequency over the fundamental, 0: no modulation
  double fmIndex = 0.0;    // modulation depth in radians at the start
  double fmDecay = 0.0;    // time constant of the depth, 0 holds it
  double vibratoHz = 0.0;
  double vibratoDepth = 0.0;  // relative frequency swing
};

double DecayFactor(double timeConstant, int rate) {
  return timeConstant > 0.0 ? std::exp(-1.0 / (timeConstant * rate)) : 1.0;
}

// Steady pitch: each partial is a rotating phasor, a few multiplications a sample.
void AddSteadyPartials(const Note& note, int rate, std::vector<double>& block) {
  for (const Partial& partial : note.partials) {
    const double w = 2.0 * kPi * note.freq * partial.ratio / rate;
    const double turnRe = std::cos(w);
    const double turnIm = std::sin(w);
    const double fall = DecayFactor(partial.decay, rate);
    double re = 1.0, im = 0.0, level = partial.amp;
    for (double& out : block) {
      out += level * im;
      const double r = re * turnRe - im * turnIm;
      im = im * turnRe + re * turnIm;
      re = r;
      level *= fall;
    }
  }
}

// Gliding, wavering or frequency-modulated pitch: phases step by the frequency of the moment.
void AddModulatedPartials(const Note& note, int rate, std::vector<double>& block) {
  const SineTable& sine = Sine();
  const size_t count = note.partials.size();
  std::vector<double> phases(count, 0.0);
  std::vector<double> levels;
  std::vector<double> falls;
  for (const Partial& p : note.partials) {
    levels.push_back(p.amp);
    falls.push_back(DecayFactor(p.decay, rate));
  }
  const bool glides = note.glideTo > 0.0 && note.glideTime > 0.0;
  const double glideFall = glides ? DecayFactor(note.glideTime, rate) : 1.0;
  const double fmFall = DecayFactor(note.fmDecay, rate);
  double glide = 1.0;
  double fmIndex = note.fmIndex;
  double modPhase = 0.0;
  double vibPhase = 0.0;
  for (double& out : block) {
    double freq = glides ? note.glideTo + (note.freq - note.glideTo) * glide : note.freq;
    if (note.vibratoDepth > 0.0) freq *= 1.0 + note.vibratoDepth * sine(vibPhase);
    const double fm = note.fmRatio > 0.0 ? fmIndex * sine(modPhase) / (2.0 * kPi) : 0.0;
    const double step = freq / rate;
    for (size_t p = 0; p < count; ++p) {
      const double ratio = note.partials[p].ratio;
      out += levels[p] * sine(phases[p] + fm * ratio);
      phases[p] += step * ratio;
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

void Render(Mix& mix, const Note& plain) {
  Note note = plain;
  if (note.partials.empty()) note.partials.push_back(Partial{});
  const int rate = mix.Rate();
  std::vector<double> block(static_cast<size_t>(std::max(0LL, mix.Index(note.length))));
  const bool steady = !(note.glideTo > 0.0 && note.glideTime > 0.0) && note.vibratoDepth == 0.0 && note.fmRatio == 0.0;
  if (steady) {
    AddSteadyPartials(note, rate, block);
  } else {
    AddModulatedPartials(note, rate, block);
  }
  EnvelopeRun env(note.env, note.length, rate);
  for (double& out : block) out *= note.amp * env.Next();
  mix.Add(mix.Index(note.start), block);
}

// Filtered noise whose band centre sweeps exponentially from `fromHz` to `toHz`.
struct Noise {
  double start = 0.0;
  double length = 0.1;
  double amp = 1.0;
  Envelope env;
  double fromHz = 1000.0;
  double toHz = 1000.0;
  double damping = 0.7;  // lower rings more around the centre
  bool lowPass = false;  // take the low-pass output instead of the band
  uint32_t seed = 1;
};

void Render(Mix& mix, const Noise& noise) {
  const int rate = mix.Rate();
  const long long first = mix.Index(noise.start);
  const long long count = mix.Index(noise.length);
  EnvelopeRun env(noise.env, noise.length, rate);
  uint32_t state = noise.seed == 0 ? 1u : noise.seed;
  double low = 0.0;
  double band = 0.0;
  std::vector<double> block(static_cast<size_t>(std::max(0LL, count)));
  for (long long k = 0; k < count; ++k) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const double white = static_cast<double>(state) / 2147483648.0 - 1.0;
    const double along = count > 1 ? static_cast<double>(k) / static_cast<double>(count - 1) : 0.0;
    const double centre = noise.fromHz * std::pow(noise.toHz / noise.fromHz, along);
    // Chamberlin state-variable filter; the coefficient is kept below its stable limit.
    const double f = std::min(1.2, 2.0 * std::sin(kPi * centre / rate));
    const double high = white - low - noise.damping * band;
    band += f * high;
    low += f * band;
    block[static_cast<size_t>(k)] = noise.amp * env.Next() * (noise.lowPass ? low : band);
  }
  mix.Add(first, block);
}

// Equal-tempered frequency of a MIDI note number (69 is A 440 Hz).
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

const std::vector<Partial> kWarm{{1.0, 1.0, 0.0}, {2.0, 0.3, 0.15}, {3.0, 0.1, 0.08}};

AudioClip MakeCheck(int rate) {
  Mix mix(rate, 0.09, false);
  Note tock;
  tock.length = 0.09;
  tock.freq = 1250.0;
  tock.env = {0.001, 0.016, 0.02};
  tock.partials = {{1.0, 1.0, 0.0}, {0.49, 0.6, 0.03}, {2.03, 0.25, 0.006}};
  Render(mix, tock);
  Noise tick;
  tick.length = 0.006;
  tick.amp = 0.8;
  tick.env = {0.0005, 0.0015, 0.002};
  tick.fromHz = 3000.0;
  tick.toHz = 2500.0;
  tick.seed = 7;
  Render(mix, tick);
  return mix.Finish(ClipNames::kCheck, 0.5);
}

AudioClip MakeCheck2(int rate) {
  Mix mix(rate, 0.2, false);
  const double starts[] = {0.0, 0.065};
  const double freqs[] = {Midi(78), Midi(85)};
  for (int i = 0; i < 2; ++i) {
    Note blip;
    blip.start = starts[i];
    blip.length = 0.2 - starts[i];
    blip.freq = freqs[i];
    blip.amp = i == 0 ? 0.8 : 1.0;
    blip.env = {0.002, 0.03, 0.03};
    blip.partials = {{1.0, 1.0, 0.0}, {2.0, 0.2, 0.02}};
    Render(mix, blip);
  }
  return mix.Finish(ClipNames::kCheck2, 0.5);
}

AudioClip MakeLotReward(int rate) {
  const double length = 1.2;
  Mix mix(rate, length, false);
  const int arpeggio[] = {72, 76, 79, 84};  // C E G C, rising
  for (int i = 0; i < 4; ++i) {
    Note n;
    n.start = 0.085 * i;
    n.length = length - n.start;
    n.freq = Midi(arpeggio[i]);
    n.amp = 0.6 + 0.1 * i;
    n.env = {0.004, i == 3 ? 0.4 : 0.18, 0.1};
    n.partials = kWarm;
    n.fmRatio = 2.0;
    n.fmIndex = 1.2;
    n.fmDecay = 0.08;
    Render(mix, n);
  }
  // A held third above the last note, so the run lands on a full chord.
  Note top;
  top.start = 0.255;
  top.length = length - top.start;
  top.freq = Midi(88);
  top.amp = 0.45;
  top.env = {0.01, 0.35, 0.1};
  top.partials = kWarm;
  top.vibratoHz = 5.5;
  top.vibratoDepth = 0.003;
  Render(mix, top);
  return mix.Finish(ClipNames::kLotReward, 0.7);
}

AudioClip MakeSignIn(int rate) {
  const double length = 1.5;
  Mix mix(rate, length, false);
  const int bells[] = {79, 86, 91};  // G D G
  for (int i = 0; i < 3; ++i) {
    Note n;
    n.start = 0.16 * i;
    n.length = length - n.start;
    n.freq = Midi(bells[i]);
    n.amp = 1.0 - 0.15 * i;
    n.env = {0.003, 0.45, 0.2};
    n.partials = {{1.0, 1.0, 0.0}, {2.0, 0.15, 0.2}};
    n.fmRatio = 3.5;  // inharmonic side tones: a bell rather than a string
    n.fmIndex = 2.2;
    n.fmDecay = 0.25;
    Render(mix, n);
  }
  return mix.Finish(ClipNames::kSignIn, 0.65);
}

AudioClip MakeMoney(int rate) {
  const double length = 0.5;
  Mix mix(rate, length, false);
  Note ting;
  ting.length = length;
  ting.freq = Midi(91);
  ting.env = {0.001, 0.16, 0.05};
  ting.partials = {{1.0, 1.0, 0.0}, {2.76, 0.35, 0.05}, {5.4, 0.12, 0.02}};  // a small metal disc
  Render(mix, ting);
  Note answer = ting;
  answer.start = 0.05;
  answer.length = length - answer.start;
  answer.freq = Midi(96);
  answer.amp = 0.6;
  Render(mix, answer);
  return mix.Finish(ClipNames::kMoney, 0.6);
}

AudioClip MakeDrift(int rate) {
  const double length = 0.35;
  Mix mix(rate, length, false);
  Note ping;
  ping.length = length;
  ping.freq = Midi(81);
  ping.glideTo = Midi(76);
  ping.glideTime = 0.05;
  ping.env = {0.001, 0.1, 0.05};
  ping.fmRatio = 1.41;
  ping.fmIndex = 1.5;
  ping.fmDecay = 0.04;
  Render(mix, ping);
  Note body;
  body.length = 0.15;
  body.freq = Midi(57);
  body.amp = 0.5;
  body.env = {0.001, 0.04, 0.03};
  Render(mix, body);
  return mix.Finish(ClipNames::kDrift, 0.6);
}

// The loops use frequencies that fit a whole number of cycles into the loop, so steady
// tones meet themselves at the seam.
AudioClip MakeBuildMove(int rate) {
  const double length = 2.0;
  Mix mix(rate, length, true);
  const double freqs[] = {110.0, 165.0, 220.5};  // the half-hertz offset beats once per loop
  const double amps[] = {1.0, 0.45, 0.35};
  for (int i = 0; i < 3; ++i) {
    Note hum;
    hum.length = length;
    hum.freq = freqs[i];
    hum.amp = amps[i];
    hum.env = {0.0, 0.0, 0.0};
    hum.partials = {{1.0, 1.0, 0.0}, {2.0, 0.2, 0.0}};
    hum.vibratoHz = 2.0;
    hum.vibratoDepth = 0.002;
    Render(mix, hum);
  }
  return mix.Finish(ClipNames::kBuildMove, 0.45);
}

AudioClip MakeBuildDone(int rate) {
  const double length = 0.6;
  Mix mix(rate, length, false);
  Note thud;
  thud.length = length;
  thud.freq = 120.0;
  thud.glideTo = 45.0;
  thud.glideTime = 0.06;
  thud.env = {0.002, 0.12, 0.1};
  thud.partials = {{1.0, 1.0, 0.0}, {2.0, 0.25, 0.04}};
  Render(mix, thud);
  Noise knock;
  knock.length = 0.08;
  knock.amp = 1.2;
  knock.env = {0.001, 0.025, 0.02};
  knock.fromHz = 400.0;
  knock.toHz = 200.0;
  knock.lowPass = true;
  knock.seed = 11;
  Render(mix, knock);
  // A soft chime on top says "finished" rather than "dropped".
  Note chime;
  chime.start = 0.05;
  chime.length = length - chime.start;
  chime.freq = Midi(76);
  chime.amp = 0.2;
  chime.env = {0.004, 0.2, 0.1};
  chime.partials = kWarm;
  Render(mix, chime);
  return mix.Finish(ClipNames::kBuildDone, 0.8);
}

AudioClip MakeBuildFix(int rate) {
  const double length = 1.2;
  Mix mix(rate, length, true);
  Note hum;
  hum.length = length;
  hum.freq = 150.0;
  hum.amp = 0.35;
  hum.env = {0.0, 0.0, 0.0};
  hum.partials = {{1.0, 1.0, 0.0}, {3.0, 0.15, 0.0}};
  hum.vibratoHz = 5.0;
  hum.vibratoDepth = 0.004;
  Render(mix, hum);
  // Four light taps of a tool per loop, high and low in turn.
  for (int i = 0; i < 4; ++i) {
    Note tap;
    tap.start = 0.3 * i;
    tap.length = 0.25;
    tap.freq = i % 2 == 0 ? 1320.0 : 990.0;
    tap.amp = i % 2 == 0 ? 0.7 : 0.55;
    tap.env = {0.001, 0.04, 0.05};
    tap.fmRatio = 2.9;
    tap.fmIndex = 2.0;
    tap.fmDecay = 0.02;
    Render(mix, tap);
  }
  return mix.Finish(ClipNames::kBuildFix, 0.5);
}

AudioClip MakeInhale(int rate) {
  const double length = 0.9;
  Mix mix(rate, length, false);
  Noise rush;
  rush.length = length;
  rush.env = {0.75, 0.0, 0.12};
  rush.fromHz = 250.0;
  rush.toHz = 3000.0;
  rush.damping = 0.3;
  rush.seed = 23;
  Render(mix, rush);
  Note rise;
  rise.length = length;
  rise.freq = 300.0;
  rise.glideTo = 900.0;
  rise.glideTime = 0.5;
  rise.amp = 0.08;
  rise.env = {0.6, 0.0, 0.12};
  Render(mix, rise);
  return mix.Finish(ClipNames::kInhale, 0.6);
}

// Sixteen seconds of slow chords (C maj7, A m7, F maj7, G add6) under a soft bell line.
AudioClip MakeBackground(int rate) {
  const double chordLength = 4.0;
  struct Chord {
    int bass;
    std::array<int, 4> pad;
    std::array<int, 4> line;
  };
  const Chord chords[] = {
      {48, {60, 64, 67, 71}, {76, 79, 83, 79}},
      {45, {57, 60, 64, 67}, {72, 76, 79, 76}},
      {41, {57, 60, 64, 65}, {77, 81, 84, 81}},
      {43, {59, 62, 64, 67}, {74, 79, 83, 86}},
  };
  Mix mix(rate, chordLength * 4, true);
  for (int c = 0; c < 4; ++c) {
    const Chord& chord = chords[c];
    const double start = c * chordLength;
    // Each pad note is three slightly detuned voices and an octave; attack and release overlap the
    // neighbouring chords, and the last chord's release wraps into the first.
    for (int note : chord.pad) {
      Note pad;
      pad.start = start - 0.4;
      pad.length = chordLength + 1.6;
      pad.freq = Midi(note);
      pad.amp = 0.12;
      pad.env = {1.2, 0.0, 1.6};
      pad.partials = {{0.9985, 1.0, 0.0}, {1.0, 1.0, 0.0}, {1.0015, 1.0, 0.0}, {2.0, 0.36, 0.0}};
      Render(mix, pad);
    }
    Note bass;
    bass.start = start;
    bass.length = chordLength + 0.5;
    bass.freq = Midi(chord.bass);
    bass.amp = 0.35;
    bass.env = {0.08, 2.5, 0.8};
    bass.partials = {{1.0, 1.0, 0.0}, {2.0, 0.2, 0.5}};
    Render(mix, bass);
    for (int beat = 0; beat < 4; ++beat) {
      Note bell;
      bell.start = start + beat * 1.0 + (beat % 2 == 1 ? 0.5 : 0.0);
      bell.length = 2.5;
      bell.freq = Midi(chord.line[static_cast<size_t>(beat)]);
      bell.amp = beat == 0 ? 0.16 : 0.11;
      bell.env = {0.006, 0.7, 0.8};
      bell.partials = {{1.0, 1.0, 0.0}, {2.0, 0.1, 0.3}};
      bell.fmRatio = 3.0;
      bell.fmIndex = 0.8;
      bell.fmDecay = 0.3;
      Render(mix, bell);
    }
  }
  return mix.Finish(ClipNames::kBackground, 0.5);
}

constexpr ClipSynth::Design kDesigns[] = {
    {ClipNames::kBackground, true, MakeBackground},
    {ClipNames::kCheck, false, MakeCheck},
    {ClipNames::kCheck2, false, MakeCheck2},
    {ClipNames::kLotReward, false, MakeLotReward},
    {ClipNames::kSignIn, false, MakeSignIn},
    {ClipNames::kMoney, false, MakeMoney},
    {ClipNames::kDrift, false, MakeDrift},
    {ClipNames::kBuildMove, true, MakeBuildMove},
    {ClipNames::kBuildDone, false, MakeBuildDone},
    {ClipNames::kBuildFix, true, MakeBuildFix},
    {ClipNames::kInhale, false, MakeInhale},
};

}  // namespace

std::span<const ClipSynth::Design> ClipSynth::Designs() { return kDesigns; }

std::vector<ClipPtr> ClipSynth::GameClips(int sampleRate) {
  std::vector<ClipPtr> clips;
  for (const Design& d : kDesigns) clips.push_back(std::make_shared<const AudioClip>(d.make(sampleRate)));
  return clips;
}

AudioClip ClipSynth::Make(std::string_view name, int sampleRate) {
  for (const Design& d : kDesigns) {
    if (d.name == name) return d.make(sampleRate);
  }
  AudioClip empty;
  empty.name = std::string(name);
  empty.sampleRate = sampleRate;
  return empty;
}

}  // namespace dy
