#pragma once

#include <filesystem>
#include <string>

namespace dy {

class Database;

// The player's save on a file and back: `--export-save` and `--import-save` on the desktop, the
// page's save buttons in the browser.

// Writes a consistent copy of the open database, committed writes only, to `to` (replaced).
bool CopySave(Database& db, const std::filesystem::path& to, std::string& error);

// Copies the save in `dataDir` to `to`. False, with the reason, when there is no save or it
// cannot be copied.
bool ExportSave(const std::filesystem::path& dataDir, const std::filesystem::path& to, std::string& error);

// Makes the file `from` the save in `dataDir`, checked as the game checks any save it opens: a
// file that is no save database, or a damaged one, is refused and the current save stays. The
// save it replaces is kept beside it as "save.db.before-import".
bool ImportSave(const std::filesystem::path& dataDir, const std::filesystem::path& from, std::string& error);

}  // namespace dy
