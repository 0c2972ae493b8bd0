#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace dy {

// The balance report of a run: the ledger's record (MoneyLedger::ToJson) with what the run was,
// written as DIR/report.json and a short DIR/report.md. False, with `error` set, when the folder
// or a file cannot be written.
bool WriteBalanceReport(const std::filesystem::path& dir, const nlohmann::json& report, std::string& error);

// The short Markdown page of a report: totals, then one row per level.
std::string BalanceReportMarkdown(const nlohmann::json& report);

}  // namespace dy
