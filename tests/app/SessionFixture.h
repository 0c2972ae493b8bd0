#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/Options.h"
#include "platform/log/Log.h"

namespace dy {

// A headless session's options over a data folder of its own, removed afterwards; the log kept
// quiet meanwhile.
class SessionFixture : public ::testing::Test {
 protected:
  explicit SessionFixture(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / ("driftyard-" + name + "-" + std::to_string(::getpid()))) {
    Log::SetQuiet(true);
    std::filesystem::remove_all(dir_);
    options_.headless = true;
    options_.dataDir = dir_.string();
  }
  ~SessionFixture() override {
    std::filesystem::remove_all(dir_);
    Log::SetQuiet(false);
  }

  std::filesystem::path dir_;
  Options options_;
};

}  // namespace dy
