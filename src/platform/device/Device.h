#pragma once

#include <deque>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dy {

// What the game asks of the device it runs on: the system language, network reachability,
// keeping the screen awake, running in the background, and a short vibration.
class Device {
 public:
  enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };
  // The screen-sleep value meaning "never dim or sleep".
  static constexpr int kNeverSleep = -1;
  // The screen-sleep value meaning "as the system settings say".
  static constexpr int kSystemSetting = -2;
  // How long one vibration lasts where the device has a motor.
  static constexpr int kVibrationMilliseconds = 40;

  // The system language as the platform names it: "English", "ChineseSimplified",
  // "ChineseTraditional", "French", ... ("Unknown" when it cannot tell).
  const std::string& GetSystemLanguage() const { return systemLanguage_; }
  void SetSystemLanguage(std::string name) { systemLanguage_ = std::move(name); }
  // Reads the language from a POSIX locale string such as "zh_TW.UTF-8".
  static std::string LanguageFromLocale(const std::string& locale);
  // The language of the process's environment (LC_ALL, LC_MESSAGES, LANG).
  static std::string LanguageFromEnvironment();

  Reachability GetReachability() const { return reachability_; }
  void SetReachability(Reachability r) { reachability_ = r; }

  int GetSleepTimeout() const { return sleepTimeout_; }
  void SetSleepTimeout(int timeout) { sleepTimeout_ = timeout; }
  bool GetRunInBackground() const { return runInBackground_; }
  void SetRunInBackground(bool run) { runInBackground_ = run; }

  // A short vibration (the coin landing, when the player's vibrate switch is on), asked for at
  // `at` seconds of the app's real-time clock. A desktop has no motor; the browser build asks the
  // page (navigator.vibrate) where the browser has one. Every request is recorded, so that tests
  // and the state dump can see it as they see the sounds played.
  void Vibrate(double at);
  int GetVibrationCount() const { return vibrations_; }
  // When the latest requests were made (the last kKeptVibrations of them), oldest first.
  const std::deque<double>& GetVibrationTimes() const { return vibrationTimes_; }
  static constexpr size_t kKeptVibrations = 16;
  // The count, the length of one and the latest times.
  void DumpVibrations(nlohmann::json& out) const;

 private:
  std::string systemLanguage_ = "English";
  Reachability reachability_ = Reachability::ViaLocalAreaNetwork;
  int sleepTimeout_ = kSystemSetting;
  bool runInBackground_ = false;
  int vibrations_ = 0;
  std::deque<double> vibrationTimes_;
};

}  // namespace dy
