/*
 * Checks a stored JSON record against a default of the same shape and returns a mended copy.
 * Merger walks both trees together, with the default's type at each place deciding which check
 * applies. A value that fails is replaced by the default there and a line with its path is added
 * to the caller's list, so the walk goes on and collects the remaining faults. The other functions
 * turn that list into one text, report a record that can't be written and hold the buffer that
 * saves share.
 */
#include "core/SaveTable.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/log/Log.h"
#include "platform/store/SetAside.h"

namespace dy {
namespace {

constexpr size_t kProblemsShown = 5;

bool FitsInt32(std::int64_t v) {
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Unsigned values are tested first, in their own type: 18446744073709551615 read as a signed
// 64-bit number would become -1 and pass.
bool IsInt32(const nlohmann::json& j) {
  if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
  return j.is_number_integer() && FitsInt32(j.get<std::int64_t>());
}

// The library's own type name is "number" for integers and fractions alike, which would make
// "expected an integer, found number" useless.
const char* KindOf(const nlohmann::json& j) {
  if (j.is_number_integer()) return "an integer";
  if (j.is_number_float()) return "a fractional number";
  return j.type_name();
}

// Holds a reference to the caller's problem list, which must outlive the merger. Faults are
// appended, so entries already in the list stay.
class Merger {
 public:
  explicit Merger(std::vector<std::string>& problems) : problems_(problems) {}

  nlohmann::json Merge(const nlohmann::json& defaults, const nlohmann::json& stored, const std::string& path) {
    switch (defaults.type()) {
      case nlohmann::json::value_t::object:
        return MergeObject(defaults, stored, path);
      case nlohmann::json::value_t::array:
        return MergeArray(defaults, stored, path);
      case nlohmann::json::value_t::boolean:
        return Expect(stored.is_boolean(), "a boolean", defaults, stored, path);
      case nlohmann::json::value_t::string:
        return Expect(stored.is_string(), "a string", defaults, stored, path);
      case nlohmann::json::value_t::number_float:
        return MergeFraction(defaults, stored, path);
      case nlohmann::json::value_t::number_integer:
      case nlohmann::json::value_t::number_unsigned:
        return MergeInteger(defaults, stored, path);
      default:
        // A null default lands here and accepts whatever is stored.
        return stored;  // nothing to check against
    }
  }

 private:
  // Starts from a copy of the default and visits only its members, so a missing member keeps its
  // default and a stored member unknown to the default is dropped.
  nlohmann::json MergeObject(const nlohmann::json& defaults, const nlohmann::json& stored, const std::string& path) {
    if (!stored.is_object()) return Fault("an object", defaults, stored, path);
    nlohmann::json out = defaults;
    for (auto member = defaults.begin(); member != defaults.end(); ++member) {
      const auto found = stored.find(member.key());
      if (found == stored.end()) continue;
      out[member.key()] = Merge(member.value(), *found, path.empty() ? member.key() : path + "." + member.key());
    }
    return out;
  }

  // With two default elements and four stored ones, stored elements 2 and 3 are checked against
  // default element 1, and take its values where they fail. With an empty default list, elements
  // pass unchecked.
  nlohmann::json MergeArray(const nlohmann::json& defaults, const nlohmann::json& stored, const std::string& path) {
    if (!stored.is_array()) return Fault("an array", defaults, stored, path);
    // The stored list decides the length. An element past the default's end is checked against
    // the default's last element, the only shape known for it.
    nlohmann::json out = nlohmann::json::array();
    for (size_t i = 0; i < stored.size(); ++i) {
      const std::string at = path + "[" + std::to_string(i) + "]";
      if (defaults.empty()) {
        out.push_back(stored[i]);
      } else {
        out.push_back(Merge(defaults[i < defaults.size() ? i : defaults.size() - 1], stored[i], at));
      }
    }
    return out;
  }

  // With a default of 0, a stored 3000000000 is refused; if the default itself needs more than 32
  // bits, wide values are accepted.
  nlohmann::json MergeInteger(const nlohmann::json& defaults, const nlohmann::json& stored, const std::string& path) {
    if (!stored.is_number_integer()) return Fault("an integer", defaults, stored, path);
    // The game's integers are 32-bit; a wider value would wrap when read into one.
    if (IsInt32(defaults) && !IsInt32(stored)) return Fault("a 32-bit integer", defaults, stored, path);
    return stored;
  }

  // A whole number is accepted and kept as it is. The range test is written as "not within" so
  // that NaN, for which every comparison is false, fails too.
  nlohmann::json MergeFraction(const nlohmann::json& defaults, const nlohmann::json& stored, const std::string& path) {
    if (!stored.is_number()) return Fault("a number", defaults, stored, path);
    // The game's fractions are floats; a larger number would read as infinity, which is saved
    // as null and lost on the next read.
    if (!(std::fabs(stored.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max()))) {
      return Fault("a number within the float range", defaults, stored, path);
    }
    return stored;
  }

  nlohmann::json Expect(bool ok, const char* wanted, const nlohmann::json& defaults, const nlohmann::json& stored,
                        const std::string& path) {
    return ok ? stored : Fault(wanted, defaults, stored, path);
  }

  // The whole default at this place is returned, so a list stored where an object belongs costs
  // that entire object but yields one line, such as "a.b: expected an object, found array".
  nlohmann::json Fault(const char* wanted, const nlohmann::json& defaults, const nlohmann::json& stored,
                       const std::string& path) {
    problems_.push_back((path.empty() ? std::string("the record") : path) + ": expected " + wanted + ", found " +
                        KindOf(stored));
    return defaults;
  }

  std::vector<std::string>& problems_;
};

}  // namespace

nlohmann::json MergeOver(const nlohmann::json& defaults, const nlohmann::json& stored,
                         std::vector<std::string>& problems) {
  return Merger(problems).Merge(defaults, stored, "");
}

// The next save overwrites this text, so a caller must finish with it before another record is
// written.
std::string& SaveBuffer() {
  static std::string buffer;
  return buffer;
}

void ReportUnwritable(std::string_view key) {
  Log::Line("record \"" + Printable(key) + "\" was not saved: a text in it is not UTF-8");
}

// Seven faults give the first five joined by "; " and then "; and 2 more"; exactly five give no
// count, and an empty list gives an empty text.
std::string DescribeProblems(const std::vector<std::string>& problems) {
  std::string out;
  for (size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) {
    if (i > 0) out += "; ";
    out += problems[i];
  }
  if (problems.size() > kProblemsShown) out += "; and " + std::to_string(problems.size() - kProblemsShown) + " more";
  return out;
}

}  // namespace dy
