#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/PreferenceStore.h"
#include "platform/store/RecordStore.h"
#include "platform/store/RecordWriter.h"
#include "platform/store/StoreTransaction.h"

namespace dy {

// How the game's records are kept. A record is one JSON object with one member per field, named
// as the field: enumerations as their numbers, lists as arrays, sub-records as objects. A record
// type declares its fields with DY_RECORD (RecordWriter.h), which writes it without building a
// JSON tree; a type that only has nlohmann-json's to_json/from_json works too, more slowly.
//
// Reading is always over a default, the record the reader already holds: a member that is missing
// keeps the default's value, and a member of the wrong type keeps it too, so one bad field costs
// only itself. A reader can check the values further (against the data assets, the game's ranges)
// and mend what fails. A stored record that had faults is set aside as it was (logged once) and
// the mended record written back under its key, both in one commit, so the next run reads what
// this one used and a kill in between loses neither.

// `stored` merged over `defaults`, member by member. Every fault is added to `problems` with its
// path ("levelBuildData[3].curHealth: ..."). Integers must fit 32 bits where the default does, and
// fractions a float.
nlohmann::json MergeOver(const nlohmann::json& defaults, const nlohmann::json& stored,
                         std::vector<std::string>& problems);
// The faults as one reason for the log and the set-aside entry (the first few, then a count).
std::string DescribeProblems(const std::vector<std::string>& problems);

template <class T>
T ReadOver(const nlohmann::json& stored, const T& current, std::vector<std::string>& problems) {
  const nlohmann::json defaults = current;
  const nlohmann::json merged = MergeOver(defaults, stored, problems);
  try {
    return merged.template get<T>();
  } catch (const nlohmann::json::exception& e) {
    // Only lists the default had no element of can bring an unchecked element this far.
    problems.emplace_back(e.what());
    return current;
  }
}

template <class T>
concept WrittenDirectly = requires(RecordWriter& w, const T& r) {
  WriteRecord(w, r);
};

// Writes the record's JSON text into `out`; false (and `out` empty) when a text field is not
// UTF-8, for there is nothing sound to store then.
template <class T>
bool WriteRecordText(std::string& out, const T& record) {
  if constexpr (WrittenDirectly<T>) {
    return RecordWriter::WriteInto(out, record);
  } else {
    try {
      out = nlohmann::json(record).dump();
      return true;
    } catch (const nlohmann::json::exception&) {
      out.clear();
      return false;
    }
  }
}

template <class T>
std::string RecordText(const T& record) {
  std::string out;
  WriteRecordText(out, record);
  return out;
}

// One buffer for every save, so frequent saves reuse its memory (all saves are on the main thread).
std::string& SaveBuffer();

// Logs a record that cannot be written; the last good save under the key stays.
void ReportUnwritable(std::string_view key);

template <class T>
bool SaveRecord(RecordStore& store, std::string_view key, const T& record) {
  std::string& text = SaveBuffer();
  if (!WriteRecordText(text, record)) {
    ReportUnwritable(key);
    return false;
  }
  return store.SaveText(key, text);
}

// Checks a record read over its default: `check(defaults, record, problems)` mends `record` where
// it fails and adds a line per fault to `problems`.
template <class T>
void NoCheck(const T&, T&, std::vector<std::string>&) {}

// The record under `key` read over `defaultRecord` and checked, or `defaultRecord` when there is
// none.
template <class T, class Check>
T LoadRecord(RecordStore& store, std::string_view key, T defaultRecord, Check&& check) {
  const auto stored = store.Load(key);
  if (!stored) return defaultRecord;
  std::vector<std::string> problems;
  T record = ReadOver(*stored, defaultRecord, problems);
  check(std::as_const(defaultRecord), record, problems);
  if (problems.empty()) return record;
  StoreTransaction repair(&store.GetDatabase());
  store.SetAside(key, DescribeProblems(problems));
  if (nlohmann::json(record) != nlohmann::json(defaultRecord)) SaveRecord(store, key, record);
  return record;
}

template <class T>
T LoadRecord(RecordStore& store, std::string_view key, T defaultRecord) {
  return LoadRecord(store, key, std::move(defaultRecord), NoCheck<T>);
}

template <class T>
bool SavePrefRecord(PreferenceStore& prefs, std::string_view key, const T& record) {
  std::string& text = SaveBuffer();
  if (!WriteRecordText(text, record)) {
    ReportUnwritable(key);
    return false;
  }
  return prefs.SetString(key, text);
}

// A record kept as JSON text in the preference store, read over `current` (the reader's
// defaults) and checked; `current` itself when the key is absent or its text cannot be parsed.
template <class T, class Check>
T LoadPrefRecord(PreferenceStore& prefs, std::string_view key, T current, Check&& check) {
  const std::string fallback = RecordText(current);
  const std::string text = prefs.GetString(key, fallback);
  if (text == fallback) return current;
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    prefs.SetAside(key, "the JSON text is cut off or malformed");
    return current;
  }
  std::vector<std::string> problems;
  T record = ReadOver(parsed, current, problems);
  check(std::as_const(current), record, problems);
  if (problems.empty()) return record;
  StoreTransaction repair(&prefs.GetDatabase());
  prefs.SetAside(key, DescribeProblems(problems));
  if (nlohmann::json(record) != nlohmann::json(current)) SavePrefRecord(prefs, key, record);
  return record;
}

template <class T>
T LoadPrefRecord(PreferenceStore& prefs, std::string_view key, T current) {
  return LoadPrefRecord(prefs, key, std::move(current), NoCheck<T>);
}

}  // namespace dy
