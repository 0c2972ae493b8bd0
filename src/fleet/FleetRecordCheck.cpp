/*
 * Compares a saved fleet with the catalogue and rebuilds it on the catalogue's terms, and checks
 * the catalogue itself for mistakes. Mend first matches the saved ships by id, then walks the
 * catalogue and carries over only the unlock flags, listing each difference as a problem.
 */
#include "fleet/FleetRecordCheck.h"

#include <set>

namespace dy {
namespace {

constexpr size_t kIdsShown = 3;

// Keeps messages short: five ids a to e become "a, b, c and 2 more".
std::string Listed(const std::vector<std::string>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size() && i < kIdsShown; ++i) out += (i > 0 ? ", " : "") + ids[i];
  if (ids.size() > kIdsShown) out += " and " + std::to_string(ids.size() - kIdsShown) + " more";
  return out;
}

}  // namespace

void FleetRecordCheck::Mend(const SpaceshipData& catalogue, SpaceshipData& record, std::vector<std::string>& problems) {
  SpaceshipData mended = catalogue;
  const size_t count = catalogue.list.size();
  // Points into record.list, so the record must stay untouched until it is replaced at the end.
  std::vector<const SpaceshipInfo*> stored(count, nullptr);
  std::vector<std::string> unknown;
  std::vector<std::string> twice;
  bool reordered = false;
  size_t last = 0;  // the known ships must come in the catalogue's order; strangers aside
  for (size_t i = 0; i < record.list.size(); ++i) {
    const SpaceshipInfo& ship = record.list[i];
    size_t at = 0;
    while (at < count && catalogue.list[at].id != ship.id) ++at;
    if (at == count) {
      unknown.push_back(ship.id);
    } else if (stored[at] != nullptr) {
      twice.push_back(ship.id);
    } else {
      stored[at] = &ship;
      // For a catalogue A, B, C, a record A, C, B gives places 0, 2, 1; the step from 2 down to 1
      // sets the flag.
      reordered = reordered || at < last;
      last = at;
    }
  }
  if (!unknown.empty()) {
    problems.push_back("list: " + std::to_string(unknown.size()) + " ships the catalogue does not have (" +
                       Listed(unknown) + ")");
  }
  if (!twice.empty()) problems.push_back("list: ships held twice (" + Listed(twice) + ")");
  if (reordered) problems.push_back("list: the ships are not in the catalogue's order");

  std::vector<std::string> missing;
  for (size_t k = 0; k < count; ++k) {
    SpaceshipInfo& out = mended.list[k];
    const SpaceshipInfo* ship = stored[k];
    if (ship == nullptr) {
      // The ship stays in the result with the catalogue's own unlock state.
      missing.push_back(out.id);
      continue;
    }
    // Only reported, as the result already holds the catalogue's values.
    if (ship->spaceshipType != out.spaceshipType || ship->buildId != out.buildId ||
        ship->iconUiIndex != out.iconUiIndex) {
      problems.push_back("list " + out.id + ": not as the catalogue says");
    }
    // A ship the catalogue starts unlocked stays unlocked, whatever the record says.
    if (out.isUnlock && !ship->isUnlock) {
      problems.push_back("list " + out.id + ": locked, but every fleet has it");
      continue;
    }
    out.isUnlock = ship->isUnlock;
  }
  if (!missing.empty()) problems.push_back("list: ships of the catalogue missing (" + Listed(missing) + ")");
  record = std::move(mended);
}

std::vector<std::string> FleetRecordCheck::CheckCatalogue(const SpaceshipData& catalogue) {
  std::vector<std::string> problems;
  std::set<std::string> ids;
  bool anyUnlocked = false;
  for (size_t i = 0; i < catalogue.list.size(); ++i) {
    const SpaceshipInfo& ship = catalogue.list[i];
    const std::string at = "list[" + std::to_string(i) + "] " + ship.id + ": ";
    if (ship.id.empty()) problems.push_back(at + "no id");
    // Mend stops at the first matching id, so a second entry with that id could never be matched.
    if (!ids.insert(ship.id).second) problems.push_back(at + "the id is used twice");
    if (SpaceshipTypeName(ship.spaceshipType).empty()) problems.push_back(at + "spaceshipType is no kind");
    anyUnlocked = anyUnlocked || ship.isUnlock;
  }
  if (!anyUnlocked) problems.emplace_back("list: no ship starts unlocked, so the fleet would be empty");
  return problems;
}

}  // namespace dy
