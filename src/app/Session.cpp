/*
 * Starts, advances and takes down the game's App, and reports its state as JSON. Start kills the
 * app before it, attaches fresh facilities and loads the boot scene; a restart is simply another
 * Start. Sprites, clips, templates, world changes, the money ledger and the heard sound belong to
 * the session and carry over, while the database and the stores on it are opened anew each time.
 * Tick, the node lookups and Dump use the app without checking for it, so Start must come first.
 */
#include "app/Session.h"
#include "app/StartupWork.h"

#include <chrono>

#include "ads/AdsSettings.h"
#include "app/AssetCheck.h"
#include "app/StateDump.h"
#include "core/LocalData.h"
#include "core/ObjectPool.h"
#include "platform/ads/AdSettingsFile.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/assets/AssetLocator.h"
#include "platform/audio/Audio.h"
#include "platform/audio/WavFile.h"
#include "platform/calendar/Calendar.h"
#include "platform/calendar/ManualClock.h"
#include "platform/device/Device.h"
#include "platform/device/PublisherKit.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/prefab/PrefabLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Window.h"
#include "platform/routine/Routines.h"
#include "platform/store/DataDir.h"
#include "platform/store/Database.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/RecordStore.h"
#include "platform/store/SaveFileVfs.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScenes.h"
#include "scenes/MainScene.h"
#include "scenes/ModelIcons.h"
#include "station/DataAssets.h"
#include "ui/GameSounds.h"
#include "ui/GameSprites.h"

namespace dy {
namespace {

// The --audio-out mix: CD rate, stereo.
constexpr int kHeardRate = 44100;

// A seed from the command line wins, even 0. Headless runs default to 1 so they can be repeated,
// and a window takes the steady clock's count. Each start asks again, so a restarted headless run
// begins from the same seed.
std::uint64_t SeedFor(const Options& o) {
  if (o.seed) return *o.seed;
  if (o.headless) return 1;
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

const char* KindName(PreferenceStore::Kind kind) {
  switch (kind) {
    case PreferenceStore::Kind::Int:
      return "int";
    case PreferenceStore::Kind::Text:
      return "text";
    case PreferenceStore::Kind::Unreadable:
      return "unreadable";
  }
  // Reached only by a value outside the enum. The switch has no default, so compilers can warn
  // when a new kind is not handled.
  return "unknown";
}

nlohmann::json SetAsideJson(const std::vector<SetAsideEntry>& entries) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& e : entries) out.push_back({{"key", e.key}, {"value", e.value}, {"reason", e.reason}});
  return out;
}

// Only an Int is written as a number; text and unreadable entries both show their text, and "kind"
// tells them apart.
nlohmann::json PrefsJson(PreferenceStore& prefs) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& e : prefs.Entries()) {
    nlohmann::json v = {{"kind", KindName(e.kind)}};
    if (e.kind == PreferenceStore::Kind::Int) {
      v["value"] = e.intValue;
    } else {
      v["value"] = e.text;
    }
    out[e.key] = std::move(v);
  }
  return out;
}

nlohmann::json RecordsJson(RecordStore& records) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& e : records.Entries()) {
    // An entry without a record appears as an object with the single key "unreadable", so it still
    // shows up in the dump.
    out[e.key] = e.record ? *e.record : nlohmann::json{{"unreadable", e.unreadable}};
  }
  return out;
}

// Needs the app's UI and audio in place, as the resolvers look up sprites and clips there. The
// library it returns is shared by later apps, so nothing in it should hold on to this one.
std::shared_ptr<PrefabLibrary> LoadTemplates(App& app) {
  auto library = std::make_shared<PrefabLibrary>();
  RegisterMainSceneComponents(*library);
  PrefabResolvers resolvers;
  std::shared_ptr<UiSystem> ui = app.ui;
  resolvers.sprite = [ui](const std::string& name) { return ui->GetSprite(name); };
  std::vector<ClipPtr> clips = app.audio->GetClips();
  resolvers.clip = [clips](const std::string& name) -> ClipPtr {
    // The first clip of that name wins, and an unknown name gives null. The list is captured by
    // value, so the lookup does not go through the app's audio.
    for (const auto& clip : clips) {
      if (clip->name == name) return clip;
    }
    return nullptr;
  };
  library->SetResolvers(resolvers);
  library->Load(AssetLocator::Root() / "prefabs");
  // Names are resolved while loading; holding on to this app's UI beyond that would keep it alive.
  library->SetResolvers({});
  return library;
}

}  // namespace

Session::Session(Options options, std::filesystem::path dataDir, DateTime startUtc, Window* window,
                 std::shared_ptr<StartupWork> work)
    : options_(std::move(options)),
      dataDir_(std::move(dataDir)),
      startUtc_(startUtc),
      window_(window),
      work_(std::move(work)) {}

// Runs the full teardown while the session's members still exist: Kill needs the ledger, and the
// app may still be using the window.
Session::~Session() { Kill(); }

// The facilities are attached before the boot scene loads, and the scenes are registered before
// one is asked for by name. Kill comes first, so that the old app has let go of the save and the
// clock's time is noted before the new app needs them.
void Session::Start() {
  Kill();
  // Background work is begun only while there are no clips yet, so a restart begins none. Work
  // handed to the constructor is used as it is.
  if (!work_ && clips_.empty()) work_ = StartupWork::Begin();
  app_ = std::make_unique<App>();
  AttachFacilities(*app_);
  RegisterGameScenes(app_->scenes);
  app_->scenes.LoadScene(kBootScene);
}

// The order matters. UI and audio come before the templates, whose names resolve against them; the
// templates come before the model icons and the level count, which are read from them; the
// database comes before the two stores, and the stores before LocalData is bound to one.
void Session::AttachFacilities(App& app) {
  app.random.Seed(SeedFor(options_));
  app.renderEnabled = drawing_;
  app.screenSize = window_ ? window_->GetFramebufferSize() : glm::ivec2(options_.windowWidth, options_.windowHeight);

  // Routines gets a raw pointer to the app's time. The App is held by unique_ptr and is not moved,
  // so the address holds for the app's life.
  app.routines = std::make_shared<Routines>(&app.time);
  app.tweens = std::make_shared<Tweens>();
  app.input = std::make_shared<Input>();
  app.physics = std::make_shared<Physics>();
  app.ui = std::make_shared<UiSystem>();
  // The sprites are painted once per session (on another thread while the window opened) and
  // shared by every app it starts; each app's UI adds its own icons to its copy.
  if (!sprites_) {
    sprites_.emplace();
    if (work_) {
      *sprites_ = work_->TakeSprites();
    } else {
      GameSprites::AddTo(*sprites_);
    }
  }
  for (const std::string& name : sprites_->Names()) app.ui->GetSprites().Add(*sprites_->Find(name));
  app.i18n = std::make_shared<Localization>();

  app.calendar = std::make_shared<Calendar>();
  // A manual clock goes on where the last app stopped: started at 12:00:00 and killed 90 s of game
  // time later, the next app begins at 12:01:30. The first start has no such time and uses
  // startUtc_.
  if (options_.headless || options_.utc) app.calendar->UseManualClock(clockAtKill_.value_or(startUtc_));

  app.device = std::make_shared<Device>();
  app.publisher = std::make_shared<PublisherKit>();
  app.device->SetSystemLanguage(options_.lang ? *options_.lang : Device::LanguageFromEnvironment());

  if (window_ != nullptr) {
    app.input->AttachWindow(window_->GetHandle());
    // The shared_ptr does not own the window: the session's caller does, across restarts.
    app.window = std::shared_ptr<Window>(window_, [](Window*) {});
    // Made only with a window. Without one app.graphics stays null, and RegisterModelIcons below
    // is passed that null.
    app.graphics = Graphics::Create();
  }
  // Synthesised once per session, not once per restart: at the first start on other threads
  // since the program began (StartupWork), waited for here only if not done yet.
  if (clips_.empty()) {
    clips_ = work_ ? work_->TakeClips() : GameSounds::MakeClips();
    // Let go only here, after the sprites were taken from it above; from now on both are the
    // session's own.
    work_.reset();
  }
  // The loopback is chosen before headless is looked at, so a headless run can write its sound
  // too. Without --audio-out a headless run only records, and a window opens real audio.
  if (options_.audioOut) {
    app.audio = Audio::OpenLoopback(clips_, kHeardRate);
    if (!app.audio) {
      Log::Line("audio: this OpenAL has no loopback device, nothing is heard");
      app.audio = Audio::CreateRecording(clips_);
    }
  } else {
    app.audio = options_.headless ? Audio::CreateRecording(clips_) : Audio::Open(clips_);
  }

  // The templates are read once per session: their sprites and clips are the same in every app.
  if (!prefabs_) {
    prefabs_ = LoadTemplates(app);
    CheckAssets(*prefabs_, DataAssets::DefaultDir(), Localization::DefaultDir());
  }
  app.prefabs = prefabs_;
  RegisterModelIcons(*prefabs_, app.graphics.get(), app.ui->GetSprites());

  AttachAds(app);

  app.database = std::make_shared<Database>(SaveFilePath(dataDir_));
  app.prefs = std::make_shared<PreferenceStore>(app.database);
  app.records = std::make_shared<RecordStore>(app.database);
  // Cleared before binding, as LocalData is global and would otherwise carry the killed app's
  // state into this one.
  LocalData::Reset();
  LocalData::Bind(app.prefs.get(), &app.time);
  LocalData::SetLevelCount(MainSceneLevelCount(*prefabs_));
  ObjectPool::Instance().ClearPools();
  ObjectPool::Instance().Bind(&app.scenes);
  // The ledger is the session's own, so one record runs on across restarts.
  MoneyLedger::Bind(&ledger_);
}

void Session::AttachAds(App& app) {
  // Desktops have no mobile ad network: the local one serves the game's own promotions.
  const nlohmann::json settings = ReadAdSettings(AdsSettings::GameFile(), dataDir_ / kAdSettingsFileName);
  const auto network = settings.find("network");
  // Settings without a "network" section are treated as an empty object. ApplyWorld comes after
  // this, so changes made during the run override the files and hold after a restart.
  auto ads = std::make_shared<LocalAdNetwork>(
      app.scenes, app.ui, app.device,
      LocalAdSettings::FromJson(network != settings.end() ? *network : nlohmann::json::object()));
  app.ads = ads;
  ApplyWorld(app);
}

// Touches only what has been set in world_; the rest stays as the device and the ad settings had
// it. The ad part is skipped when the app's ads are not the local network.
void Session::ApplyWorld(App& app) {
  if (world_.networkReachable) {
    app.device->SetReachability(*world_.networkReachable ? Device::Reachability::ViaLocalAreaNetwork
                                                         : Device::Reachability::NotReachable);
  }
  auto* local = dynamic_cast<LocalAdNetwork*>(app.ads.get());
  if (local == nullptr) return;
  LocalAdSettings& s = local->GetSettings();
  if (world_.adFill) s.fill = *world_.adFill;
  if (world_.adLatency) s.loadLatency = *world_.adLatency;
  if (world_.adLength) s.rewardedSeconds = *world_.adLength;
}

// Merges the change into world_, where unset fields leave earlier ones alone. It returns false
// only when a running app has no local ad network and the change names an ad setting; a change of
// reachability alone always succeeds.
bool Session::SetWorld(const World& change) {
  if (change.networkReachable) world_.networkReachable = change.networkReachable;
  if (change.adFill) world_.adFill = change.adFill;
  if (change.adLatency) world_.adLatency = change.adLatency;
  if (change.adLength) world_.adLength = change.adLength;
  // With no app running the change is only remembered, and AttachAds applies it at the next start.
  if (!app_) return true;
  ApplyWorld(*app_);
  return dynamic_cast<LocalAdNetwork*>(app_->ads.get()) != nullptr ||
         (!change.adFill && !change.adLatency && !change.adLength);
}

// May be called at any time: without an app it does nothing. The stores are cut off before the
// scenes are cleared, because teardown code in the scenes could otherwise still write to the save.
void Session::Kill() {
  if (!app_) return;
  // Read while the calendar still exists; the next start takes a manual clock up from here.
  if (app_->calendar) clockAtKill_ = app_->calendar->UtcNow();
  // Nothing may be written from here on: a killed app stores nothing more, and what its teardown
  // does is no part of the run's record.
  LocalData::Bind(nullptr, nullptr);
  // Unbinds only this session's ledger, so one bound by somebody else is left in place.
  if (MoneyLedger::Bound() == &ledger_) MoneyLedger::Bind(nullptr);
  // Both stores were given a share of the database, so they are let go before it; a share left
  // over would keep it open.
  app_->prefs.reset();
  app_->records.reset();
  app_->database.reset();
  if (app_->input) app_->input->DetachWindow();
  // Tear the scenes down while the GL context and the other facilities are still there.
  app_->scenes.Clear();
  // The pools are global and would outlast this app, so they are emptied and then unbound from its
  // scenes before those are destroyed.
  ObjectPool::Instance().ClearPools();
  ObjectPool::Instance().Bind(nullptr);
  if (app_->ui) app_->ui->ReleaseGraphics();
  app_.reset();
}

void Session::Restart() { Start(); }

void Session::SetDrawing(bool drawing) {
  drawing_ = drawing;
  if (app_) app_->renderEnabled = drawing;
}

void Session::Tick(float realSeconds) {
  // Read again every tick, so a resized window counts from this frame on.
  if (window_ != nullptr) app_->screenSize = window_->GetFramebufferSize();
  app_->Tick(realSeconds);
  // The second figure is measured from the session's start, not the app's, so with a manual clock
  // resumed after a kill it goes on and does not fall back to zero.
  if (app_->calendar) ledger_.Advance(realSeconds, (app_->calendar->UtcNow() - startUtc_).TotalSeconds());
  if (options_.audioOut && app_->audio) {
    // The loopback device plays only as far as it is mixed: one frame's worth each tick.
    heardCarry_ += static_cast<double>(realSeconds) * kHeardRate;
    const int frames = static_cast<int>(heardCarry_);
    heardCarry_ -= frames;
    const std::vector<int16_t> mixed = app_->audio->Render(frames);
    heard_.insert(heard_.end(), mixed.begin(), mixed.end());
  }
}

// False when there is no app, or when its calendar has no manual clock to move.
bool Session::MoveClock(double seconds) {
  ManualClock* clock = app_ ? app_->calendar->GetManualClock() : nullptr;
  if (clock == nullptr) return false;
  clock->Advance(seconds);
  return true;
}

// Having no file to write counts as success, so false means that the writing failed.
bool Session::WriteAudioOut() const {
  if (!options_.audioOut) return true;
  return WriteWav(*options_.audioOut, WavData{kHeardRate, 2, heard_});
}

Node* Session::FindActiveNode(const std::string& path) {
  for (Scene* scene : app_->scenes.GetLoadedScenes()) {
    Node* node = scene->Find(path);
    // An inactive match does not end the search: the next loaded scene may hold an active node at
    // the same path.
    if (node != nullptr && node->IsActiveInHierarchy()) return node;
  }
  return nullptr;
}

std::optional<glm::vec2> Session::ScreenPositionOf(const Node& node) {
  return ScreenPositionOf(node, Camera::FindMain(app_->scenes));
}

// Gives the point on the screen where a node is, or nothing when it needs a camera and there is
// none, or when it lies behind the camera. Only a rect outside a world-space canvas does without
// one; a rect with no canvas above it counts as such.
std::optional<glm::vec2> Session::ScreenPositionOf(const Node& node, const Camera* camera) {
  const glm::vec2 screen(app_->screenSize);
  if (const auto* rect = node.GetComponent<RectTransform>()) {
    const auto corners = rect->GetWorldCorners();
    // Corners 0 and 2 are opposite, so their mean is the centre: (100, 200) and (300, 260) give
    // (200, 230).
    const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
    const Canvas* canvas = node.GetComponentInParent<Canvas>();
    const bool world = canvas != nullptr && canvas->renderMode == CanvasRenderMode::WorldSpace;
    // Off a world-space canvas the corners are already in screen coordinates and need no
    // projection.
    if (!world) return glm::vec2(centre);
    if (camera == nullptr) return std::nullopt;
    const glm::vec3 p = camera->WorldToScreenPoint(centre, screen);
    if (p.z <= 0.0f) return std::nullopt;
    return glm::vec2(p);
  }
  if (camera == nullptr) return std::nullopt;
  const glm::vec3 p = camera->WorldToScreenPoint(node.GetPosition(), screen);
  if (p.z <= 0.0f) return std::nullopt;
  return glm::vec2(p);
}

nlohmann::json Session::Dump() {
  // Layout is brought up to date first, so the positions in the dump fit the current screen size
  // and contents.
  if (app_->ui) app_->ui->UpdateLayout(app_->scenes, app_->screenSize);
  // One look for the camera per dump, not one per node: a walk of the scene for each node would
  // make a dump of a full station take a noticeable moment.
  const Camera* camera = Camera::FindMain(app_->scenes);
  return DumpApp(*app_, [this, camera](const Node& node) { return ScreenPositionOf(node, camera); });
}

// Facilities the app lacks are left out or given as empty text, so a partly built app can be
// dumped as well. `locate` supplies the screen positions and is used only during the call.
nlohmann::json DumpApp(App& app, const std::function<std::optional<glm::vec2>(const Node&)>& locate) {
  nlohmann::json out;
  out["scene"] = app.scenes.GetActiveScene().GetName();
  out["frame"] = app.time.GetFrameCount();
  out["timeScale"] = app.time.GetTimeScale();
  out["time"] = app.time.GetTime();
  out["unscaledTime"] = app.time.GetUnscaledTime();
  out["utc"] = app.calendar ? app.calendar->UtcNow().ToIso8601() : "";
  out["screen"] = {app.screenSize.x, app.screenSize.y};
  out["language"] = app.i18n ? app.i18n->GetLanguage() : "";
  out["localData"] = LocalData::DumpState();
  out["settings"] = DumpSettings(app);
  if (app.prefs) {
    out["prefs"] = PrefsJson(*app.prefs);
    out["prefsSetAside"] = SetAsideJson(app.prefs->SetAsideEntries());
  }
  if (app.records) {
    out["records"] = RecordsJson(*app.records);
    out["recordsSetAside"] = SetAsideJson(app.records->SetAsideEntries());
  }
  if (app.database) {
    out["databaseSetAside"] = app.database->GetSetAsidePath().string();
    // Whether what the player does is being kept, and how many disk writes the save has made
    // (the kill test finds its way through a run by them).
    out["save"] = {{"keepingProgress", app.database->IsKeepingProgress()}, {"writes", SaveFileVfs::WriteCount()}};
  }
  // Indexing creates the key, and the facility then fills the value in place through the
  // reference.
  if (app.audio) app.audio->Dump(out["audio"]);
  if (app.device) app.device->DumpVibrations(out["vibrations"]);
  if (app.ads) app.ads->Dump(out["ads"]);
  out["log"] = Log::Recent();
  nlohmann::json scenes = nlohmann::json::array();
  for (Scene* scene : app.scenes.GetLoadedScenes()) scenes.push_back(DumpScene(*scene, locate));
  out["scenes"] = std::move(scenes);
  // Comes last so that it covers everything added above: by default nlohmann throws when it writes
  // out a string that is not valid UTF-8.
  EscapeInvalidText(out);
  return out;
}

}  // namespace dy
