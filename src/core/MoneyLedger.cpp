/*
 * Builds a run's money record from the notes passed to the static calls, which forward to the
 * bound ledger. Each note lands in the newest level record, and one is begun from the stored level
 * if none exists yet. Advance moves two separate times, play and clock, and takes samples from the
 * state the notes have left behind. Waits, levels and samples are stamped with the time of the
 * latest Advance, so time should be moved before the events that belong to it are noted. ToJson
 * sums the level records into totals without changing anything.
 */
#include "core/MoneyLedger.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/LocalData.h"

namespace dy {
namespace {

// Purchase is left out of the object and of the total, because spending is reported separately as
// `spent`.
nlohmann::json Earned(const std::array<std::int64_t, kMoneySourceCount>& earned) {
  nlohmann::json out = nlohmann::json::object();
  std::int64_t total = 0;
  for (std::size_t i = 0; i < kMoneySourceCount; ++i) {
    const auto source = static_cast<MoneySource>(i);
    if (source == MoneySource::Purchase) continue;
    out[std::string(MoneySourceName(source))] = earned[i];
    total += earned[i];
  }
  out["total"] = total;
  return out;
}

// The report's two lists of a level's purchases: [clock, price] each, and [building, level] for
// each whose building is known.
nlohmann::json PurchaseLog(const std::vector<MoneyLedger::Purchase>& log) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& p : log) out.push_back({p.clock, p.price});
  return out;
}

// Entries without a building are skipped, so this list can be shorter than the [clock, price] list
// and the two can't be paired by index.
nlohmann::json Bought(const std::vector<MoneyLedger::Purchase>& log) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& p : log) {
    if (!p.building.empty()) out.push_back({p.building, p.level});
  }
  return out;
}

}  // namespace

// Zero, a negative number or NaN falls back to 10 seconds; a step of zero would make a sample due
// at every Advance.
MoneyLedger::MoneyLedger(double sampleSeconds) : sampleSeconds_(sampleSeconds > 0 ? sampleSeconds : 10.0) {}

void MoneyLedger::Bind(MoneyLedger* ledger) { bound_ = ledger; }

void MoneyLedger::NoteMoney(MoneySource source, std::int64_t change, std::int64_t fromOffer) {
  if (bound_ != nullptr) bound_->Money(source, change, fromOffer);
}

void MoneyLedger::NoteLevel(int level) {
  if (bound_ != nullptr) bound_->StartLevel(level);
}

void MoneyLedger::NoteProgress(float fill, bool lastLevel) {
  if (bound_ != nullptr) bound_->Progress(fill, lastLevel);
}

void MoneyLedger::NoteMultiplier(float multiplier) {
  if (bound_ != nullptr) bound_->Multiplier(multiplier);
}

void MoneyLedger::Multiplier(float multiplier) { Open().multiplierAtEnd = multiplier; }

// Completes the entry that Money has just logged. A payment of 50 logs price 50 with no building,
// and this call then fills in the building and level. If the last entry is already named, a new
// one with price 0 is added.
void MoneyLedger::NotePurchase(const std::string& building, int level) {
  if (bound_ == nullptr) return;
  std::vector<Purchase>& log = bound_->Open().purchaseLog;
  // The station notes what it bought after paying for it; one noted without a payment stands alone.
  if (log.empty() || !log.back().building.empty()) log.push_back({bound_->clock_, 0.0, {}, 0});
  log.back().building = building;
  log.back().level = level;
}

void MoneyLedger::NoteBuildList(bool anyLeft, bool anyAffordable) {
  if (bound_ != nullptr) bound_->BuildList(anyLeft, anyAffordable);
}

// A purchase arrives as a negative change, so -50 raises `spent` by 50 and is logged with price
// 50. Its unnamed log entry is what NotePurchase looks for next.
void MoneyLedger::Money(MoneySource source, std::int64_t change, std::int64_t fromOffer) {
  Level& level = Open();
  if (source == MoneySource::Purchase) {
    level.purchases += 1;
    level.spent -= change;
    level.purchaseLog.push_back({clock_, static_cast<double>(-change), {}, 0});
    return;
  }
  // The offer's part can be no more than what was paid (a balance held at its limit pays less).
  const std::int64_t offer = std::clamp<std::int64_t>(fromOffer, 0, std::max<std::int64_t>(change, 0));
  // The two parts add up to `change`: 100 with 50 from an offer books 50 to each, while 30 with 50
  // from an offer books all 30 to Offer. A negative change has no offer part and lowers the
  // source's own figure.
  level.earned[static_cast<std::size_t>(source)] += change - offer;
  level.earned[static_cast<std::size_t>(MoneySource::Offer)] += offer;
}

// The starting balance is taken once for the run. Repeating the current level's number, as a
// restart does, continues its record; only the newest record is compared, so returning to an
// earlier number begins a second one.
void MoneyLedger::StartLevel(int level) {
  if (!moneyAtStart_) moneyAtStart_ = LocalData::money;
  if (!levels_.empty() && levels_.back().level == level) return;
  // Must come before the new record is added, since CloseWait credits the wait to the last record
  // in the list.
  CloseWait();
  Level record;
  record.level = level;
  record.startClock = clock_;
  record.startPlay = play_;
  levels_.push_back(record);
  progress_ = 0;
}

// The reference points into a vector and may dangle once StartLevel adds another record, so use it
// at once and don't keep it.
MoneyLedger::Level& MoneyLedger::Open() {
  if (levels_.empty()) StartLevel(LocalData::levelName);
  return levels_.back();
}

// The built times are set the first time the fill reaches 1 and stay set, even if a lower fill is
// noted later.
void MoneyLedger::Progress(float fill, bool lastLevel) {
  Level& level = Open();
  progress_ = std::clamp(fill, 0.0f, 1.0f);
  level.lastLevel = lastLevel;
  if (progress_ >= 1.0f && !level.builtClock) {
    level.builtClock = clock_;
    level.builtPlay = play_;
    // A built level has nothing left to wait for.
    CloseWait();
  }
}

// Repeated stuck notes keep the first start time, so the wait is measured from when it began.
// Opening a record first gives CloseWait a level to credit.
void MoneyLedger::BuildList(bool anyLeft, bool anyAffordable) {
  Open();
  const bool stuck = anyLeft && !anyAffordable;
  if (stuck && !waitFrom_) waitFrom_ = clock_;
  if (!stuck) CloseWait();
}

void MoneyLedger::CloseWait() {
  if (!waitFrom_) return;
  if (!levels_.empty()) {
    Level& level = levels_.back();
    const double wait = clock_ - *waitFrom_;
    // Only a strictly longer wait replaces the stored one, so of two equal waits the earlier is
    // kept.
    if (wait > level.longestWait) {
      level.longestWait = wait;
      level.longestWaitFrom = *waitFrom_;
    }
  }
  waitFrom_.reset();
}

// The first call takes a sample, as `nextSample_` starts at 0. With a step of 10 and a sample due
// at 20, a clock of 23 samples and sets the next to 30; a jump to 3600 samples once and sets it to
// 3610.
void MoneyLedger::Advance(double playSeconds, double clockSeconds) {
  if (playSeconds > 0) play_ += playSeconds;
  clock_ = std::max(clock_, clockSeconds);
  if (clock_ >= nextSample_) {
    TakeSample();
    // Due again a whole step later; a jump of the clock (offline hours) takes one sample, not many.
    nextSample_ += sampleSeconds_;
    if (nextSample_ <= clock_) nextSample_ = clock_ + sampleSeconds_;
  }
}

void MoneyLedger::TakeSample() {
  Sample s;
  s.clock = clock_;
  s.play = play_;
  s.money = LocalData::money;
  // The station's figure: the wallet's is back at 1 while a restarted game boots.
  s.multiplier = levels_.empty() ? LocalData::multiplier : levels_.back().multiplierAtEnd;
  s.level = levels_.empty() ? LocalData::levelName : levels_.back().level;
  s.progress = progress_;
  samples_.push_back(s);
}

bool MoneyLedger::Complete() const {
  return !levels_.empty() && levels_.back().lastLevel && levels_.back().builtClock.has_value();
}

nlohmann::json MoneyLedger::ToJson() const {
  nlohmann::json out;
  std::array<std::int64_t, kMoneySourceCount> earned{};
  std::int64_t spent = 0;
  int purchases = 0;
  nlohmann::json levels = nlohmann::json::array();
  for (std::size_t i = 0; i < levels_.size(); ++i) {
    const Level& l = levels_[i];
    for (std::size_t s = 0; s < kMoneySourceCount; ++s) earned[s] += l.earned[s];
    spent += l.spent;
    purchases += l.purchases;
    const bool current = i + 1 == levels_.size();
    // The stretch still open counts up to now.
    double longestWait = l.longestWait;
    double longestWaitFrom = l.longestWaitFrom;
    if (current && waitFrom_ && clock_ - *waitFrom_ > longestWait) {
      longestWait = clock_ - *waitFrom_;
      longestWaitFrom = *waitFrom_;
    }
    nlohmann::json level = {
        {"level", l.level},
        {"startSeconds", l.startClock},
        {"startPlaySeconds", l.startPlay},
        {"complete", l.builtClock.has_value()},
        {"purchases", l.purchases},
        {"spent", l.spent},
        {"earned", Earned(l.earned)},
        {"multiplierAtEnd", l.multiplierAtEnd},
        {"longestWaitSeconds", longestWait},
        {"longestWaitFromSeconds", longestWaitFrom},
        {"purchaseLog", PurchaseLog(l.purchaseLog)},
        {"bought", Bought(l.purchaseLog)},
    };
    // A level not yet built reports how long it has been played so far.
    const double endClock = l.builtClock ? *l.builtClock : (current ? clock_ : levels_[i + 1].startClock);
    // A level left unbuilt ends where the next record starts. Index i + 1 is read only for a
    // record that isn't the last, so it stays in range.
    const double endPlay = l.builtPlay ? *l.builtPlay : (current ? play_ : levels_[i + 1].startPlay);
    level["seconds"] = endClock - l.startClock;
    level["playSeconds"] = endPlay - l.startPlay;
    levels.push_back(std::move(level));
  }
  out["clockSeconds"] = clock_;
  out["playSeconds"] = play_;
  out["complete"] = Complete();
  // With no level noted yet there is no starting balance, and the present one stands in for it.
  out["moneyAtStart"] = moneyAtStart_.value_or(LocalData::money);
  out["moneyAtEnd"] = LocalData::money;
  out["earned"] = Earned(earned);
  out["spent"] = spent;
  out["purchases"] = purchases;
  out["levels"] = std::move(levels);
  nlohmann::json samples = nlohmann::json::array();
  for (const Sample& s : samples_) {
    samples.push_back({{"t", s.clock},
                       {"play", s.play},
                       {"money", s.money},
                       {"multiplier", s.multiplier},
                       {"level", s.level},
                       {"progress", s.progress}});
  }
  out["samples"] = std::move(samples);
  out["sampleSeconds"] = sampleSeconds_;
  return out;
}

}  // namespace dy
