/*
 * Loads the texts of each language once, at construction, and answers lookups from the table of
 * the current one. A switch moves the current name and table pointer together and then runs the
 * listeners, so they already read the new language. Problems in a file are logged and cost texts,
 * not the language itself. Formatting works on the looked-up text and falls back to it
 * unformatted.
 */
#include "platform/i18n/Localization.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/assets/AssetLocator.h"
#include "platform/log/Log.h"

namespace dy {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

void LogBroken(const std::filesystem::path& file, std::string_view problem) {
  Log::Line(fmt::format("lang file {}: {}; its terms show as themselves", file.string(), problem));
}

// Reads one language's texts. Whatever goes wrong is told in one log line; the terms that could be
// read are kept.
Table LoadTable(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LogBroken(file, "cannot be read");
    return {};
  }
  std::stringstream buffer;
  buffer << in.rdbuf();

  nlohmann::json document;
  try {
    document = nlohmann::json::parse(buffer.str());
  } catch (const nlohmann::json::exception& error) {
    LogBroken(file, fmt::format("not valid JSON ({})", error.what()));
    return {};
  }
  if (!document.is_object()) {
    LogBroken(file, "not a JSON object of term -> text");
    return {};
  }

  Table table;
  // Counted rather than logged one by one, so a file full of wrong entries still adds a single
  // line to the log.
  int skipped = 0;
  for (const auto& [term, text] : document.items()) {
    if (!text.is_string()) {
      ++skipped;
      continue;
    }
    table.emplace(term, text.get<std::string>());
  }
  if (skipped > 0) {
    Log::Line(fmt::format("lang file {}: {} entries are not texts and were left out", file.string(), skipped));
  }
  return table;
}

}  // namespace

const std::vector<Localization::Language>& Localization::Languages() {
  static const std::vector<Language> kLanguages{
      {"English", "en.json"},
      {"Chinese", "zh-Hans.json"},
      {"Chinese (Taiwan)", "zh-Hant.json"},
  };
  return kLanguages;
}

std::filesystem::path Localization::DefaultDir() { return AssetLocator::Root() / "lang"; }

Localization::Localization(const std::filesystem::path& langDir) {
  for (const Language& language : Languages()) {
    // A file that fails to load still gives an entry, with an empty table. The language can
    // therefore be chosen, and the lookup of the default below always finds one.
    tables_.emplace(language.name, LoadTable(langDir / language.fileName));
  }
  current_ = Languages().front().name;
  // Points into the map itself. Map nodes stay where they are and tables_ is not changed after
  // this constructor, so the pointer remains good.
  currentTable_ = &tables_.find(current_)->second;
}

bool Localization::SetLanguage(std::string_view name) {
  const auto found = tables_.find(name);
  if (found == tables_.end()) return false;
  if (found->first == current_) return true;
  current_ = found->first;
  currentTable_ = &found->second;
  Notify();
  return true;
}

std::string Localization::Get(std::string_view term) const {
  const auto found = currentTable_->find(term);
  // An empty text counts as missing, the same test HasText makes.
  if (found == currentTable_->end() || found->second.empty()) return std::string(term);
  return found->second;
}

bool Localization::HasText(std::string_view term) const {
  const auto found = currentTable_->find(term);
  return found != currentTable_->end() && !found->second.empty();
}

std::string Localization::FormatText(const std::string& text, fmt::format_args args) {
  try {
    return fmt::vformat(text, args);
  } catch (const fmt::format_error&) {
    // For example, "{1}" asks for a second argument when there is one, so the player sees "{1}" as
    // written.
    return text;
  }
}

Localization::ListenerId Localization::Subscribe(Listener listener) {
  // Ids are never reused, and appending them in rising order is what lets Notify search by halves.
  const ListenerId id = nextId_++;
  listeners_.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
  return id;
}

void Localization::Unsubscribe(ListenerId id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void Localization::Notify() {
  // Ids only grow, so the list stays sorted by id and a removed listener is found by search.
  const auto snapshot = listeners_;
  // Walks a copy, because a listener may change listeners_ while it runs. If listener 1 removes 2
  // from {1, 2, 3}, the search for 2 lands on 3, the ids differ and 2 is skipped. The last check
  // passes over an empty function, which would throw if called.
  for (const auto& [id, listener] : snapshot) {
    const auto still = std::lower_bound(listeners_.begin(), listeners_.end(), id,
                                        [](const auto& entry, ListenerId key) { return entry.first < key; });
    if (still == listeners_.end() || still->first != id || !*listener) continue;
    (*listener)();
  }
}

}  // namespace dy
