/*
 * Gives a prefab test its own folder on disk and a library to load from it. A test writes its JSON
 * with Write, calls Load, then reads the outcome from the library or Problems. SetUp also silences
 * the log and clears its recent lines, so tests can compare Log::Recent exactly.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log/Log.h"
#include "platform/prefab/PrefabLibrary.h"

namespace dy::test {

// A fresh folder of template files per test, removed afterwards.
class PrefabFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Parameterised tests have names such as "RefuseTheFile/0"; a slash left in would make nested
    // folders.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps test processes that run side by side out of one another's folders.
    root = std::filesystem::temp_directory_path() / ("dy_prefab_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    Log::SetQuiet(true);
    Log::ClearRecent();
  }
  void TearDown() override {
    std::filesystem::remove_all(root);
    Log::SetQuiet(false);
  }

  void Write(const std::string& relative, const std::string& text) const {
    const auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  int Load() { return library.Load(root); }
  // The lines of the problems the last load found.
  std::vector<std::string> Problems() const {
    std::vector<std::string> out;
    for (const auto& p : library.GetProblems()) out.push_back(p.Line());
    return out;
  }

  std::filesystem::path root;
  PrefabLibrary library;
};

}  // namespace dy::test
