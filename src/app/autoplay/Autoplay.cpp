#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/Gestures.h"
#include "app/Session.h"
#include "platform/calendar/Calendar.h"

namespace dy {
namespace {

// Where things are on the screen, by the names a player would give the controls they see.
constexpr const char* kHand = "NoviceGuidanceManager/HandTip/Button";
constexpr const char* kAdClose = "AdCard/Close";
constexpr const char* kAdTimer = "AdCard/Timer";
constexpr const char* kFastBuy = "Canvas/FastBuild/Item/BuildBtn";
constexpr const char* kFastClose = "Canvas/FastBuild/Close";
constexpr const char* kBuildButton = "Canvas/BottomBtn/BuildBtn";
constexpr const char* kBuildBadge = "Canvas/BottomBtn/BuildBtn/Tip";
constexpr const char* kMissionButton = "Canvas/BottomBtn/MissionBtn";
constexpr const char* kMissionBadge = "Canvas/BottomBtn/MissionBtn/Tip";
constexpr const char* kDaily = "Canvas/HandleBtn/SignInBtn";
constexpr const char* kRowBuy = "Canvas/BuildingPage/Content/ScrollView/List/BuildItem/BuildBtn";
constexpr const char* kSail = "Canvas/SailBtn";
constexpr const char* kLevelTitle = "Canvas/LevelProgress/Title";
constexpr const char* kLevelPercent = "Canvas/LevelProgress/Bar/Text";
constexpr const char* kBubble = "Canvas/RandomEvents/EventBubble/Content";

// How long a level must show complete, with no sail on offer, before it counts as the last one
// (the sail button follows the last construction at once; this is a generous margin).
constexpr double kCompleteWait = 20.0;
// A tapped drift object is left alone this long: it flashes while a ship is on its way.
constexpr double kTappedMemory = 45.0;

bool HasDigit(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

}  // namespace

const char* AutoplayStyleName(AutoplayStyle style) {
  switch (style) {
    case AutoplayStyle::Attentive:
      return "attentive";
    case AutoplayStyle::Casual:
      return "casual";
    case AutoplayStyle::Idle:
      return "idle";
  }
  return "attentive";
}

std::optional<AutoplayStyle> AutoplayStyleFromName(const std::string& name) {
  for (AutoplayStyle s : {AutoplayStyle::Attentive, AutoplayStyle::Casual, AutoplayStyle::Idle}) {
    if (name == AutoplayStyleName(s)) return s;
  }
  return std::nullopt;
}

Autoplay::Autoplay(Session& session, Gestures& fingers, AutoplaySettings settings)
    : session_(session), fingers_(fingers), settings_(settings), random_(settings.seed) {}

double Autoplay::Seconds() const { return fingers_.Elapsed() + away_; }

double Autoplay::Uniform(double lo, double hi) {
  // Drawn from the generator's bits directly: the same on every standard library.
  const double unit = static_cast<double>(random_() >> 11) * (1.0 / 9007199254740992.0);
  return lo + (hi - lo) * unit;
}

void Autoplay::Record(const std::string& action) {
  ++actions_[action];
  if (onAction) onAction(Seconds(), action);
}

void Autoplay::TapWorld(glm::vec2 at, const std::string& action) {
  ++taps_;
  Record(action);
  fingers_.Tap(at);
}

bool Autoplay::TapSeen(const PlayerView& view, const SeenElement& element, const std::string& action) {
  if (!element.pressable || !view.Reachable(session_.GetApp(), element)) return false;
  TapWorld(element.Centre(), action);
  return true;
}

bool Autoplay::TapElement(const PlayerView& view, const char* suffix, const std::string& action) {
  for (const SeenElement* e : view.FindAll(suffix)) {
    if (TapSeen(view, *e, action)) return true;
  }
  return false;
}

void Autoplay::Drag(glm::vec2 from, glm::vec2 to, double seconds, const std::string& action) {
  ++drags_;
  Record(action);
  const long long steps = std::max(1LL, static_cast<long long>(std::llround(seconds / fingers_.FrameSeconds())));
  fingers_.Drag(from, to, steps);
}

void Autoplay::RunUntil(double seconds) {
  const double end = std::min(seconds, settings_.limit);
  if (settings_.style == AutoplayStyle::Idle && visitEnds_ <= 0.0) visitEnds_ = Seconds() + Uniform(120.0, 300.0);
  while (!finished_ && Seconds() < end) {
    if (stopRequested && stopRequested()) return;
    const double pause = Step();
    if (finished_) break;
    fingers_.Wait(std::min(pause, std::max(end - Seconds(), fingers_.FrameSeconds())));
    if (settings_.style == AutoplayStyle::Idle && Seconds() >= visitEnds_) Leave();
  }
}

// The idle player puts the phone away for some hours: the game is ended as if killed, the clock
// moves on while it is closed, and it is opened again.
void Autoplay::Leave() {
  const double away = Uniform(3.0, 7.0) * 3600.0;
  // A time away that reaches past the limit ends the run with the game still open: the last
  // look is at a game that runs, not at one not yet started.
  if (Seconds() + away >= settings_.limit) {
    away_ = std::max(away_, settings_.limit - fingers_.Elapsed());
    return;
  }
  Record("leave");
  session_.MoveClock(away);
  away_ += away;
  session_.Restart();
  ++restarts_;
  tapped_.clear();
  visitEnds_ = Seconds() + Uniform(120.0, 300.0);
}

double Autoplay::Step() {
  const PlayerView view = PlayerView::Look(session_.GetApp());
  if (onLook) onLook(Seconds(), view);
  NoteProgress(view);
  if (finished_) return 0.0;
  const bool casual = settings_.style == AutoplayStyle::Casual;
  // A casual player taps a few times a minute; the others look about twice a second.
  const double pause = casual ? Uniform(8.0, 20.0) : Uniform(0.3, 0.8);
  if (HandleAd(view)) return casual ? Uniform(0.5, 1.5) : pause;
  if (HandlePages(view) || HandleStation(view) || HandleField(view)) return pause;
  return casual ? Uniform(2.0, 5.0) : pause;
}

void Autoplay::NoteProgress(const PlayerView& view) {
  const std::string title = view.TextOf(kLevelTitle);
  const std::string percent = view.TextOf(kLevelPercent);
  const bool complete = !title.empty() && percent == "100%" && view.Find(kSail) == nullptr && title != sailedFrom_;
  if (!complete) {
    completeSince_ = -1.0;
    return;
  }
  if (completeSince_ < 0.0) completeSince_ = Seconds();
  if (Seconds() - completeSince_ >= kCompleteWait && !completeNoted_) {
    completeNoted_ = true;
    finished_ = !settings_.keepPlaying;
    Record("last level complete");
  }
}

// An ad on the screen: wait out its countdown (the timer shows seconds), then close it. Nothing
// else can be touched while it shows.
bool Autoplay::HandleAd(const PlayerView& view) {
  const SeenElement* timer = view.Find(kAdTimer);
  const SeenElement* close = view.Find(kAdClose);
  if (timer == nullptr && close == nullptr) return false;
  if (HasDigit(view.TextOf(kAdTimer))) return true;
  if (close != nullptr) TapSeen(view, *close, "close ad");
  return true;
}

bool Autoplay::HandlePages(const PlayerView& view) {
  // The tutorial's hand, then the quick-build panel it opens.
  if (TapElement(view, kHand, "tutorial")) return true;
  if (TapElement(view, "Canvas/UnlockSpaceshipDetail/Content/OkBtn", "new ship")) return true;
  if (view.Find("Canvas/OfflineRevenuePage/Content/Receive") != nullptr) {
    if (TakesAds() && TapElement(view, "Canvas/OfflineRevenuePage/Content/AdBtn", "offline x2 ad")) return true;
    return TapElement(view, "Canvas/OfflineRevenuePage/Content/Receive", "offline collect");
  }
  // The calendar: the day that can be claimed shines; a tap on its slot claims it.
  for (const SeenElement* light : view.Containing("Canvas/SignInPage/Content/List")) {
    if (!PathEndsWith(light->path, "SignInLight")) continue;
    TapWorld(light->Centre(), "sign-in");
    return true;
  }
  if (view.Find("Canvas/MaterialTankPage/Content/NoThanks") != nullptr) {
    if (TakesAds() && TapElement(view, "Canvas/MaterialTankPage/Content/RewardBtn", "tank ad")) return true;
    return TapElement(view, "Canvas/MaterialTankPage/Content/NoThanks", "tank decline");
  }
  if (view.Find("Canvas/EventDetail/Content/NoThanks") != nullptr) {
    if (TakesAds() && TapElement(view, "Canvas/EventDetail/Content/AdBtn", "offer ad")) return true;
    return TapElement(view, "Canvas/EventDetail/Content/NoThanks", "offer decline");
  }
  if (view.Find("Canvas/MissionDetail/Content/Close") != nullptr) {
    for (const SeenElement* row : view.Containing("Canvas/MissionDetail/Content/List")) {
      if (PathEndsWith(row->path, "Receive") && TapSeen(view, *row, "mission claim")) return true;
    }
    if (TakesAds() && Chance(0.3)) {
      for (const SeenElement* row : view.Containing("Canvas/MissionDetail/Content/List")) {
        if (PathEndsWith(row->path, "AdBtn") && TapSeen(view, *row, "mission ad")) return true;
      }
    }
    return TapElement(view, "Canvas/MissionDetail/Content/Close", "close missions");
  }
  if (view.Find(kFastBuy) != nullptr) {
    if (TapElement(view, kFastBuy, "quick build")) return true;
    return TapElement(view, kFastClose, "close quick build");
  }
  if (view.Find("Canvas/BuildingPage/Content/Close") != nullptr) {
    // The list sorts what can be bought to the top: the top row, as the page shows it.
    const SeenElement* top = nullptr;
    for (const SeenElement* row : view.FindAll(kRowBuy)) {
      if (top == nullptr || row->Centre().y > top->Centre().y) top = row;
    }
    if (top != nullptr && TapSeen(view, *top, "buy")) return true;
    return TapElement(view, "Canvas/BuildingPage/Content/Close", "close build list");
  }
  for (const char* page : {"Canvas/SpaceshipPage/Content/Close", "Canvas/SettingsPage/Content/Close"}) {
    if (TapElement(view, page, "close page")) return true;
  }
  return false;
}

bool Autoplay::HandleStation(const PlayerView& view) {
  if (view.Find(kSail) != nullptr && TapElement(view, kSail, "sail")) {
    sailedFrom_ = view.TextOf(kLevelTitle);
    return true;
  }
  // The buttons over the station: a repair request, a resource block ready at the converter.
  for (const SeenElement& e : view.Elements()) {
    if (!PathEndsWith(e.path, "Canvas/Btn") || e.path.rfind("LevelParent/", 0) != 0) continue;
    if (TapSeen(view, e, e.path.find("/Fix/") != std::string::npos ? "repair" : "collect block")) return true;
  }
  if (view.Find(kMissionBadge) != nullptr && TapElement(view, kMissionButton, "open missions")) return true;
  // Something can be bought: now and then straight from a marked building, else from the list.
  if (view.Find(kBuildBadge) != nullptr && HasDigit(view.TextOf(kBuildBadge + std::string("/Text")))) {
    const auto& marked = view.MarkedBuildings();
    if (!marked.empty() && Chance(0.5)) {
      const SeenObject& b =
          marked[static_cast<size_t>(Uniform(0.0, static_cast<double>(marked.size()))) % marked.size()];
      if (view.ReachesWorld(session_.GetApp(), b.at)) {
        TapWorld(b.at, "tap building");
        return true;
      }
    }
    if (TapElement(view, kBuildButton, "open build list")) return true;
  }
  return false;
}

bool Autoplay::HandleField(const PlayerView& view) {
  const double now = Seconds();
  const bool casual = settings_.style == AutoplayStyle::Casual;
  if (TakesAds() && Chance(0.5) && TapElement(view, kBubble, "offer bubble")) return true;
  // A new day on the phone's clock: the calendar may hold a claim.
  const std::string today = session_.GetApp().calendar->UtcNow().ToIso8601().substr(0, 10);
  if (!casual && today != dailyLookedOn_ && TapElement(view, kDaily, "daily")) {
    dailyLookedOn_ = today;
    return true;
  }
  if (now >= nextFieldTap_) {
    std::erase_if(tapped_, [&](const auto& t) { return now - t.second > kTappedMemory; });
    std::vector<const SeenObject*> fresh;
    for (const SeenObject& o : view.Objects()) {
      // A tank pays only for an ad: a player who skips ads leaves it be.
      if (!TakesAds() && o.kind == "MaterialTank") continue;
      const bool seen = std::any_of(tapped_.begin(), tapped_.end(), [&](const auto& t) { return t.first == o.node; });
      if (!seen && view.ReachesWorld(session_.GetApp(), o.at)) fresh.push_back(&o);
    }
    if (!fresh.empty()) {
      // Tanks, blocks and wreckage pay more than a meteorite: a player goes for them first.
      const SeenObject* pick = nullptr;
      for (const SeenObject* o : fresh) {
        if (o->kind != "Meteorite") pick = o;
      }
      if (pick == nullptr)
        pick = fresh[static_cast<size_t>(Uniform(0.0, static_cast<double>(fresh.size()))) % fresh.size()];
      tapped_.emplace_back(pick->node, now);
      nextFieldTap_ = now + (casual ? 0.0 : Uniform(2.0, 6.0));
      TapWorld(pick->at, "tap " + pick->kind);
      return true;
    }
  }
  // Now and then a look around the station.
  if (!casual && now >= nextLookAround_) {
    nextLookAround_ = now + Uniform(90.0, 240.0);
    const glm::vec2 screen = view.ScreenSize();
    const glm::vec2 from(screen.x * 0.5f, screen.y * 0.3f);
    const float side = Chance(0.5) ? 1.0f : -1.0f;
    Drag(from, from + glm::vec2(side * screen.x * 0.25f, 0.0f), 0.4, "look around");
    return true;
  }
  return false;
}

nlohmann::json Autoplay::Summary() const {
  nlohmann::json actions = nlohmann::json::object();
  for (const auto& [name, count] : actions_) actions[name] = count;
  return {{"style", AutoplayStyleName(settings_.style)},
          {"seconds", Seconds()},
          {"played", fingers_.Elapsed()},
          {"away", away_},
          {"taps", taps_},
          {"drags", drags_},
          {"restarts", restarts_},
          {"finished", completeNoted_},
          {"actions", actions}};
}

}  // namespace dy
