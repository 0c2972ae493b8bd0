#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dy {

// Display texts by term, one table per language, read from the lang folder of the assets (one
// JSON object of term -> text per language). Languages are chosen by name: "English",
// "Chinese" (simplified) and "Chinese (Taiwan)" (traditional). A term without a text in the
// current language shows as the term itself, so a gap is visible but never blank.
class Localization {
 public:
  using Listener = std::function<void()>;
  using ListenerId = std::uint64_t;

  struct Language {
    std::string name;
    std::string fileName;
  };
  // The game's languages in the order of the language setting; the first is the default.
  static const std::vector<Language>& Languages();
  static std::filesystem::path DefaultDir();

  // Reads every language's file now. A file that is missing or is not a JSON object of texts
  // logs one line and leaves that language without texts.
  explicit Localization(const std::filesystem::path& langDir = DefaultDir());
  // One instance serves the game; its listeners belong to it.
  Localization(const Localization&) = delete;
  Localization& operator=(const Localization&) = delete;

  const std::string& GetLanguage() const { return current_; }
  // Switches to the language of that name and tells the listeners; true when the name is one of
  // ours (also when it is already current, which tells nobody). An unknown name changes nothing.
  bool SetLanguage(std::string_view name);

  // The current language's text of the term, or the term itself when there is none (or it is
  // empty).
  std::string Get(std::string_view term) const;
  bool HasText(std::string_view term) const;
  // The term's text with format argument 0 ("{0}") filled in. A text that is not a valid format
  // for the argument is shown as it stands.
  template <typename T>
  std::string Format(std::string_view term, const T& arg0) const {
    return FormatText(Get(term), fmt::make_format_args(arg0));
  }

  // Listeners run after each language switch, in the order they subscribed. A listener may
  // subscribe or unsubscribe others (or itself) while they run: one removed is not called any
  // more, one added waits for the next switch.
  ListenerId Subscribe(Listener listener);
  void Unsubscribe(ListenerId id);

 private:
  using Table = std::map<std::string, std::string, std::less<>>;

  static std::string FormatText(const std::string& text, fmt::format_args args);
  void Notify();

  std::map<std::string, Table, std::less<>> tables_;
  std::string current_;
  const Table* currentTable_ = nullptr;
  ListenerId nextId_ = 1;
  // Shared so that a listener removed while it runs stays alive until it returns.
  std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> listeners_;
};

}  // namespace dy
